// Buf and WBuf: texts taken from their own storage, truncation, decimal
// numbers at the limits of long, and sizes that no memory can hold.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdint.h>

#include <functional>
#include <string>

#include "buf.h"

namespace {

// Long enough that the operation has to grow the buffer (64 to begin with),
// which may move the text that it reads from.
const char* const kLong = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?";

// change gets a buffer holding start and passes it pointers into its own text; want is the whole
// text afterwards.
struct OwnCase {
    const char* name;
    const char* start;
    std::function<void(Buf&)> change;
    std::string want;
};

class BufOwnText : public ::testing::TestWithParam<OwnCase> {};

TEST_P(BufOwnText, IsReadBeforeItIsOverwrittenOrMoved)
{
    const OwnCase& c = GetParam();
    Buf b(c.start);
    c.change(b);
    EXPECT_EQ(std::string(b.c_str()), c.want);
    // The text above is read only up to its first NUL, so the stored length is compared
    // separately.
    EXPECT_EQ(b.size(), c.want.size());
}

// A std::string, so that the table can join and cut it. The tail from 60 is "YZ!?", which makes 68
// characters in all.
const std::string kLongText = kLong;

INSTANTIATE_TEST_SUITE_P(
    Table, BufOwnText,
    ::testing::Values(
        OwnCase{"AppendItself", "abc", [](Buf& b) { b.append(b); }, "abcabc"},
        OwnCase{"AppendItselfGrowing", kLong, [](Buf& b) { b.append(b); }, kLongText + kLongText},
        OwnCase{"AppendItsTail", kLong, [](Buf& b) { b.append(b.c_str() + 60); },
                kLongText + kLongText.substr(60)},
        OwnCase{"AppendItsMiddle", "abcdef", [](Buf& b) { b.append(b.c_str() + 1, 3); }, "abcdefbcd"},
        OwnCase{"AppendCutOffText", "abcdef",
                [](Buf& b) {
                    // tail points at "def". The cut to "ab" puts the end at index 2, so the append
                    // moves indexes 3 to 5 down to 2 to 4. The two ranges overlap, and the new
                    // terminator lands on the old 'f', so the text has to be moved before the end
                    // is written.
                    const char* tail = b.c_str() + 3;  // still in storage after the cut
                    b.truncate(2);
                    b.append(tail, 3);
                },
                "abdef"},
        OwnCase{"AssignItself", "abc", [](Buf& b) { b.assign(b); }, "abc"},
        OwnCase{"AssignItsTail", "abcdef", [](Buf& b) { b.assign(b.c_str() + 2); }, "cdef"},
        OwnCase{"AssignItsMiddle", "abcdef", [](Buf& b) { b.assign(b.c_str() + 1, 2); }, "bc"},
        OwnCase{"AssignNothing", "abc", [](Buf& b) { b.assign(b.c_str(), 0); }, ""},
        OwnCase{"AssignNull", "abc", [](Buf& b) { b.assign(static_cast<const char*>(nullptr)); }, ""},
        OwnCase{"AppendNull", "abc", [](Buf& b) { b.append(static_cast<const char*>(nullptr)); }, "abc"}),
    [](const ::testing::TestParamInfo<OwnCase>& info) { return std::string(info.param.name); });

TEST(WBuf, AppendsItselfGrowing)
{
    WBuf b(L"0123456789012345678901234567890123456789");
    // The first append makes 80 characters out of 40, and only then does offset 75 lie inside the
    // text, with the last five characters after it.
    b.append(b).append(b.c_str() + 75);
    EXPECT_STREQ(b.c_str(), L"0123456789012345678901234567890123456789"
                            L"0123456789012345678901234567890123456789"
                            L"56789");
}

TEST(Buf, TruncateCutsAndKeepsLongerLengthsAsTheyAre)
{
    struct {
        const char* start;
        size_t to;
        const char* want;
    } cases[] = {
        {"abcdef", 3, "abc"}, {"abcdef", 0, ""}, {"abcdef", 6, "abcdef"},
        {"abcdef", 99, "abcdef"}, {"", 0, ""}, {"", 5, ""},
    };
    for (const auto& k : cases) {
        Buf b(k.start);
        b.truncate(k.to);
        EXPECT_STREQ(b.c_str(), k.want) << k.start << " to " << k.to;
        EXPECT_EQ(b.size(), strlen(k.want)) << k.start << " to " << k.to;
        // Shows that the length went down together with the text: "abcdef" cut to 3 must become
        // "abc+". Had only a terminator been written, the '+' would land behind it and stay
        // unseen.
        b.appendChar('+');
        EXPECT_EQ(std::string(b.c_str()), std::string(k.want) + "+") << "appends after the cut";
    }
}

TEST(Buf, EmptyIsAnEmptyTextBeforeItHoldsAny)
{
    Buf b;
    EXPECT_STREQ(b.c_str(), "");
    EXPECT_EQ(b[0], '\0');  // the terminator, as for every other length
    // There is no last character to return, so an empty buffer must answer NUL instead of reading
    // in front of its text.
    EXPECT_EQ(b.last(), '\0');
    EXPECT_TRUE(b.equals(""));
    // Clearing and cutting must also work on a buffer that has never been given a text.
    b.clear();
    b.truncate(0);
    EXPECT_TRUE(b.empty());
    WBuf w;
    EXPECT_EQ(w[0], L'\0');
}

// The lowest long has no positive counterpart in its own type, so its digits cannot be had by
// simply negating it. The expected texts are chosen by comparing with the int limits, because long
// has 32 bits on Windows and 64 on many other systems.
TEST(Buf, AppendIntWritesTheLimitsOfLong)
{
    struct {
        long value;
        const char* want;
    } cases[] = {
        {0, "0"}, {7, "7"}, {-1, "-1"}, {10, "10"}, {-305, "-305"},
        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
        {LONG_MAX, LONG_MAX == INT_MAX ? "2147483647" : "9223372036854775807"},
        {LONG_MIN, LONG_MIN == INT_MIN ? "-2147483648" : "-9223372036854775808"},
    };
    for (const auto& k : cases) {
        // The prefix shows that the number is added to the text and does not replace it.
        Buf b("n=");
        b.appendInt(k.value);
        EXPECT_EQ(std::string(b.c_str()), std::string("n=") + k.want) << k.value;
        WBuf w;
        w.appendInt(k.value);
        // The expected digits are widened one by one, which is enough for ASCII.
        EXPECT_EQ(std::wstring(w.c_str()), std::wstring(k.want, k.want + strlen(k.want))) << k.value;
    }
}

// A size that no memory holds ends the process, as running out of memory
// does: it must neither wrap around to a small block nor double for ever.
template <class B>
void reserveDies(size_t more, size_t held)
{
    B b;
    // The characters held count towards the size needed: 3 held and SIZE_MAX more would wrap
    // around to 2. With 100 held the buffer has also grown past its first 64.
    for (size_t i = 0; i < held; ++i)
        b.appendChar('x');
    b.reserve(more);
}

TEST(BufDeathTest, RoomThatCannotBeHadAborts)
{
    // SIZE_MAX / 2 + 2 lies above the highest power of two, so doubling from 64 would wrap to 0
    // before reaching it. The sizes divided by sizeof(wchar_t) are at the edge where the count
    // still fits but the bytes, with a terminator added, do not.
    const size_t sizes[] = {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2, SIZE_MAX / 2 + 2,
                            SIZE_MAX / sizeof(wchar_t), SIZE_MAX / sizeof(wchar_t) - 1};
    for (size_t more : sizes) {
        for (size_t held : {0, 3, 100}) {
            // Each call runs in a child process, so the test goes on after the abort. The empty
            // pattern accepts whatever is printed.
            EXPECT_DEATH(reserveDies<Buf>(more, held), "") << more << " after " << held;
            EXPECT_DEATH(reserveDies<WBuf>(more, held), "") << more << " after " << held;
        }
    }
}

}  // namespace
