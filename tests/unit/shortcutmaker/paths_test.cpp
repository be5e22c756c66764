// The checks that keep a list's names inside their folders.
#include <gtest/gtest.h>

#include "paths.h"

namespace {

struct NameCase {
    const char* name;
    bool serverName;  // isFolderName
    bool linkName;    // isSafeLinkName
    bool subfolder;   // isSafeSubfolder
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, StayInsideTheirFolder)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(isFolderName(c.name), c.serverName) << c.name;
    EXPECT_EQ(isSafeLinkName(c.name), c.linkName) << c.name;
    EXPECT_EQ(isSafeSubfolder(c.name), c.subfolder) << c.name;
}

NameCase every(const char* name) { return {name, true, true, true}; }
NameCase none(const char* name) { return {name, false, false, false}; }

INSTANTIATE_TEST_SUITE_P(
    Table, Names,
    ::testing::Values(every("TESSARON"), every("Mon serveur 2"), every("a.b"), every(".hidden"),
                      NameCase{"", false, false, true},  // an empty subfolder is menuFolder itself
                      none("."), none(".."), none("..."), none(" "), none(". ."),
                      NameCase{"a\\b", false, false, true}, NameCase{"a/b", false, false, true},
                      NameCase{"Tools\\", false, false, true}, none("a\\..\\..\\b"),
                      none("a/../b"), none("..\\x"), none("\\x"), none("/x"),
                      none("\\\\server\\share"), none("C:\\x"), none("C:x"),
                      none("name:stream"), none("a*"), none("a?")));

// A name ending in a dot or a space loses it on the way to some paths and
// not to others; a link name's extension check refuses it, and a folder
// name is refused here.
INSTANTIATE_TEST_SUITE_P(
    TrailingDotsAndSpaces, Names,
    ::testing::Values(NameCase{"Tools ", false, true, false}, NameCase{"Tools.", false, true, false},
                      NameCase{"Tools. .", false, true, false}, NameCase{"a\\Tools \\b", false, false, false},
                      NameCase{"Tools /x", false, false, false}, NameCase{"Tools.\\", false, false, false},
                      NameCase{"Tools\\.\\", false, false, false}, every(" Tools"), every("Tools.x"),
                      every("v2.0 beta")));

// Windows opens a device for these in any folder: in any case, with any
// extension, and with spaces or dots after the name.
INSTANTIATE_TEST_SUITE_P(
    DeviceNames, Names,
    ::testing::Values(none("CON"), none("PRN"), none("AUX"), none("NUL"), none("COM1"), none("COM9"),
                      none("LPT1"), none("LPT9"), none("CONIN$"), none("CONOUT$"), none("aux"),
                      none("Nul"), none("cOm5"), none("AUX.lnk"), none("COM1.url"), none("nul.LNK"),
                      none("LPT1 .lnk"), none("AUX.tar.gz"), none("CON "), none("PRN."),
                      none("AUX  . ."), none("conin$.txt"), NameCase{"Tools\\AUX", false, false, false},
                      NameCase{"nul.x/Tools", false, false, false}, every("COM0"), every("COM10"),
                      every("LPT"), every("COMA"), every("AUXILIARY"), every("CONSOLE.lnk"),
                      every("xAUX"), every(" AUX"), every("NULL.url"), every("CONIN"), every("AUX_.lnk")));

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
