/*
 * Runs nextOption over short command lines and checks, call after call, its result, the argument
 * it hands back and the index it leaves. A case holds the words after the program name, a start
 * index and the expected calls. The test body keeps one index for all calls of a case, so a call
 * goes on where the one before it stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

struct Call {
    int result;
    const char* argument;  // expected argument, nullptr for none
    int index;             // index after the call
};

struct Case {
    const char* name;
    std::vector<std::string> words;  // argv[1..]
    int startIndex;
    std::vector<Call> calls;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NextOption : public ::testing::TestWithParam<Case> {};

TEST_P(NextOption, YieldsResultsInOrder)
{
    const Case& c = GetParam();
    std::vector<std::string> storage = {"prog"};
    storage.insert(storage.end(), c.words.begin(), c.words.end());
    // These pointers lead into the strings of storage, which must be complete by now: a later
    // insertion could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (auto& w : storage)
        argv.push_back(&w[0]);
    int index = c.startIndex;
    for (size_t k = 0; k < c.calls.size(); ++k) {
        // Preset before each call, so a case that expects nullptr passes only if nextOption writes
        // it.
        const char* argument = "untouched";
        int result = nextOption(static_cast<int>(argv.size()), argv.data(), "h:n:Ld", &index, &argument);
        const Call& want = c.calls[k];
        EXPECT_EQ(result, want.result) << "call " << k;
        if (want.argument)
            EXPECT_STREQ(argument, want.argument) << "call " << k;
        else
            EXPECT_EQ(argument, nullptr) << "call " << k;
        EXPECT_EQ(index, want.index) << "call " << k;
    }
}

// With -h C:\x the value takes a word of its own and the index goes from 1 to 3. With -h -d it
// stops at 2, and the second call reads -d as an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextOption,
    ::testing::Values(
        Case{"IndexBelowOneReadsFirstWord", {"-d"}, 0, {{'d', nullptr, 2}}},
        Case{"NegativeIndex", {"-L"}, -5, {{'L', nullptr, 2}}},
        Case{"BareDash", {"-"}, 1, {{-1, "-", 2}}},
        Case{"BareSlash", {"/"}, 1, {{-1, "/", 2}}},
        Case{"OneOptionPerWord", {"-Ld", "x"}, 1, {{'L', nullptr, 2}, {1, "x", 3}}},
        Case{"AttachedValue", {"-hC:\\x"}, 1, {{'h', "C:\\x", 2}}},
        Case{"ValueInNextWord", {"-h", "C:\\x"}, 1, {{'h', "C:\\x", 3}}},
        Case{"NextOptionWordIsNoValue", {"-h", "-d"}, 1, {{'h', nullptr, 2}, {'d', nullptr, 3}}},
        Case{"NextSlashWordIsNoValue", {"-h", "/x"}, 1, {{'h', nullptr, 2}, {-1, "/x", 3}}},
        Case{"SlashIsDash", {"/d"}, 1, {{'d', nullptr, 2}}},
        Case{"ValueOptionLast", {"-n"}, 1, {{'n', nullptr, 2}}},
        Case{"ColonIsFoundAsMarker", {"-:"}, 1, {{':', nullptr, 2}}},
        Case{"UnknownLetter", {"-x"}, 1, {{-1, "-x", 2}}},
        Case{"DashSpace", {"- d"}, 1, {{-1, "- d", 2}}},
        Case{"HighByte", {"-\xE9"}, 1, {{-1, "-\xE9", 2}}},
        Case{"PlainWord", {"foo", "-d"}, 1, {{1, "foo", 2}}},
        Case{"EmptyWordIsPlain", {""}, 1, {{1, "", 2}}},
        Case{"PastTheEndKeepsAdvancing", {}, 1, {{0, nullptr, 2}, {0, nullptr, 3}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
