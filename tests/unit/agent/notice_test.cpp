/*
 * Checks that a notice text from the server reaches the info program as exactly one argument,
 * whatever quotes, backslashes, dashes or line ends it holds. ShowNotice composes a command line
 * that the fakes record, and splitWords takes it apart again as the started program would.
 * Comparing the words proves the meaning of the quoting, and some rows also fix its exact form.
 */
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

// The C run-time's reading of a command line into words (the rules that the
// info program's launcher copy and the Java runtime apply).
std::vector<std::wstring> splitWords(const std::wstring& line)
{
    std::vector<std::wstring> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == L' ' || line[i] == L'\t'))
            ++i;
        if (i == line.size())
            break;
        std::wstring word;
        // Blanks end a word just outside quotes; the quotes themselves are not copied into it.
        bool quoted = false;
        for (; i < line.size() && (quoted || (line[i] != L' ' && line[i] != L'\t')); ++i) {
            // Backslashes are counted first, since their meaning depends on whether a quote
            // follows. Three and a quote give one backslash and a literal quote, so "a\\\"b" reads
            // as a\"b.
            size_t slashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == L'"') {
                word.append(slashes / 2, L'\\');
                // An odd count escapes the quote; after an even one the quote opens or closes the
                // quoted part. So the two backslashes that end "C:\dir\\" give one, and the quote
                // still closes.
                if (slashes % 2)
                    word += L'"';
                else
                    quoted = !quoted;
            } else {
                word.append(slashes, L'\\');
                // The run of backslashes may have reached the end of the line; going on would
                // append the string's terminating NUL to the word.
                if (i == line.size())
                    break;
                // The index has moved past the backslashes since the loop's own check, so a blank
                // that ends the word must be looked for again here.
                if (!quoted && (line[i] == L' ' || line[i] == L'\t'))
                    break;
                word += line[i];
            }
        }
        words.push_back(word);
    }
    return words;
}

struct Case {
    const char* name;
    std::wstring text;
    const wchar_t* argument;     // nullptr: no notice
    const wchar_t* commandTail;  // what follows the program and its space, when worth fixing
};

class Notice : public ::testing::TestWithParam<Case> {};

TEST_P(Notice, ReachesInfoProgramAsOneArgument)
{
    const Case& c = GetParam();
    Form1 f;
    // This home holds no space, so the program stands unquoted and the exact comparison below can
    // use a fixed prefix.
    startForm(f, "C:\\K\\bin\\t.exe");
    ShowNotice(f, c.text.c_str(), c.text.size());
    if (!c.argument) {
        EXPECT_TRUE(fakes::started.empty());
        return;
    }
    // Stops the test when nothing was started, because the next line reads the first entry.
    ASSERT_EQ(fakes::started.size(), 1u);
    const std::wstring& line = fakes::started[0];
    std::vector<std::wstring> expected{L"C:\\K\\bin\\info.exe", c.argument};
    EXPECT_EQ(splitWords(line), expected) << line.c_str();
    if (c.commandTail) {
        EXPECT_EQ(line, std::wstring(L"C:\\K\\bin\\info.exe ") + c.commandTail);
    }
}

// Spaces go first, then one line end, then the spaces that stood before it: "  Hello \r\n  "
// becomes Hello, while of two line ends the first stays. The leading dash is looked for after
// that, or the space put in front of it would be trimmed off again. A text with nothing left
// starts no program. Quotes and the backslashes before them are escaped, and a backslash at the
// end is doubled so that it cannot escape the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, Notice,
    ::testing::Values(
        Case{"Plain", L"Hello world", L"Hello world", L"\"Hello world\""},
        Case{"SpacesTrimmed", L"   Hello world  ", L"Hello world", nullptr},
        Case{"CrLfRemoved", L"Hello\r\n", L"Hello", L"\"Hello\""},
        Case{"SpacesAroundCrLf", L"  Hello \r\n  ", L"Hello", nullptr},
        Case{"LfCrKeepsLf", L"Hello\n\r", L"Hello\n", nullptr},
        Case{"OnlyOneLineEndRemoved", L"Hello\r\n\r\n", L"Hello\r\n", nullptr},
        Case{"OnlyOneCrRemoved", L"Hello\r\r", L"Hello\r", nullptr},
        Case{"TabsKept", L"\tHello\t", L"\tHello\t", nullptr},
        Case{"InnerLineEndsKept", L"one\r\ntwo", L"one\r\ntwo", nullptr},
        Case{"Quotes", L"Say \"hi\"", L"Say \"hi\"", L"\"Say \\\"hi\\\"\""},
        Case{"TrailingBackslash", L"C:\\dir\\", L"C:\\dir\\", L"\"C:\\dir\\\\\""},
        Case{"BackslashBeforeQuote", L"a\\\"b", L"a\\\"b", L"\"a\\\\\\\"b\""},
        Case{"BackslashesElsewhereAsTheyAre", L"\\\\server\\share x", L"\\\\server\\share x",
             L"\"\\\\server\\share x\""},
        Case{"Everything", L"  He said \"C:\\a\\b\\\" \\\\\"x\\\\\r\n", L"He said \"C:\\a\\b\\\" \\\\\"x\\\\",
             nullptr},
        // A text that begins like an option of the launcher gets a space in front.
        Case{"DashGetsLeadingSpace", L"-hC:\\evil", L" -hC:\\evil", L"\" -hC:\\evil\""},
        Case{"SlashGetsLeadingSpace", L"/hC:\\evil", L" /hC:\\evil", L"\" /hC:\\evil\""},
        Case{"DashAfterTrimming", L"  -d\r\n", L" -d", L"\" -d\""},
        Case{"DashesInsideAsTheyAre", L"a -d /nX", L"a -d /nX", L"\"a -d /nX\""},
        // Characters that the code page lacks become '?' before the quoting,
        // never the quote, backslash or dash they look like.
        Case{"FullwidthQuotes", L"\uFF02 -hC:\\evil \uFF02", L"? -hC:\\evil ?", L"\"? -hC:\\evil ?\""},
        Case{"FullwidthBackslashLast", L"C:\\evil\uFF3C", L"C:\\evil?", L"\"C:\\evil?\""},
        Case{"FullwidthBackslashBeforeQuote", L"\uFF3C\"x", L"?\"x", L"\"?\\\"x\""},
        Case{"FullwidthDashIsNoOption", L"\uFF0DhC:\\evil", L"?hC:\\evil", L"\"?hC:\\evil\""},
        Case{"OutsideCodePage", L"Mise \u00E0 jour \u2013 \u041F\u0440\u0438\u0432\u0435\u0442 \u2713 \u65E5\u672C",
             L"Mise \u00E0 jour \u2013 ?????? ? ??", nullptr},
        Case{"Empty", L"", nullptr, nullptr}, Case{"Blank", L"     ", nullptr, nullptr},
        Case{"OnlyLineEnd", L"\r\n", nullptr, nullptr}, Case{"BlankLineEnd", L"  \r\n  ", nullptr, nullptr},
        Case{"OnlyLf", L"\n", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Notice, QuotedInfoProgramStaysOneWord)
{
    Form1 f;
    startForm(f);  // the default folder holds a space
    ShowNotice(f, L"Hi", 2);
    ASSERT_EQ(fakes::started.size(), 1u);
    std::vector<std::wstring> expected{L"C:\\Program Files\\Tessaron\\bin\\info.exe", L"Hi"};
    // Reading the line back shows that the quotes keep the space in Program Files from splitting
    // the program's path.
    EXPECT_EQ(splitWords(fakes::started[0]), expected);
}

}  // namespace
