// The checks that keep a list's names inside their folders.
#include <gtest/gtest.h>

#include "paths.h"

namespace {

struct NameCase {
    const char* name;
    bool serverName;  // isFolderName, and isSafeLinkName alike
    bool subfolder;   // isSafeSubfolder
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, StayInsideTheirFolder)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(isFolderName(c.name), c.serverName) << c.name;
    EXPECT_EQ(isSafeLinkName(c.name), c.serverName) << c.name;
    EXPECT_EQ(isSafeSubfolder(c.name), c.subfolder) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Names,
    ::testing::Values(NameCase{"TESSARON", true, true}, NameCase{"Mon serveur 2", true, true},
                      NameCase{"a.b", true, true}, NameCase{".hidden", true, true},
                      NameCase{"", false, true},  // an empty subfolder is menuFolder itself
                      NameCase{".", false, false}, NameCase{"..", false, false},
                      NameCase{"...", false, false}, NameCase{" ", false, false},
                      NameCase{". .", false, false}, NameCase{"a\\b", false, true},
                      NameCase{"a/b", false, true}, NameCase{"Tools\\", false, true},
                      NameCase{"a\\..\\..\\b", false, false}, NameCase{"a/../b", false, false},
                      NameCase{"..\\x", false, false}, NameCase{"\\x", false, false},
                      NameCase{"/x", false, false}, NameCase{"\\\\server\\share", false, false},
                      NameCase{"C:\\x", false, false}, NameCase{"C:x", false, false},
                      NameCase{"name:stream", false, false}, NameCase{"a*", false, false},
                      NameCase{"a?", false, false}));

TEST(TidySubfolder, OneWayOfWritingEachFolder)
{
    const char* cases[][2] = {{"Tools", "Tools"}, {"Tools\\", "Tools"}, {"a/b", "a\\b"},
                              {"a\\\\b//c/", "a\\b\\c"}, {"a b\\c.d", "a b\\c.d"}};
    for (const auto& c : cases) {
        Buf tidy("left over");
        tidySubfolder(c[0], tidy);
        EXPECT_STREQ(tidy.c_str(), c[1]) << c[0];
    }
}

TEST(SameName, AsciiLettersWithoutCase)
{
    EXPECT_TRUE(sameName("Tools\\A", "tOOLS\\a", 7));
    EXPECT_TRUE(sameName("ab", "ax", 1));
    EXPECT_FALSE(sameName("Tools", "Tool_", 5));
    EXPECT_FALSE(sameName("@", "`", 1)) << "only letters differ by case";
    EXPECT_FALSE(sameName("\xc9", "\xe9", 1)) << "beyond ASCII the bytes must match";
}

TEST(MenuBase, TessaronOnlyByItsExactWord)
{
    Buf base;
    menuBase("C:\\P", "tessaron", base);
    EXPECT_STREQ(base.c_str(), "C:\\P\\");
    menuBase("C:\\P\\", "Tessaron", base);
    EXPECT_STREQ(base.c_str(), "C:\\P\\Korvex\\");
}

}  // namespace
