// The entry split and the list reader.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "maker_test_util.h"
#include "shortcut_list.h"

namespace {

// One line for splitEntry and what it should give. The fields text is compared only when kept is
// true, so dropped rows leave it empty.
struct SplitCase {
    const char* name;
    const char* line;
    bool kept;
    // target|linkName|subfolder|onDesktop|inBin|targetArgs|iconIndex|windowState
    const char* fields;
};

// Joins the entry into one text, so a single comparison covers all eight values and a failure
// prints them together. An entry with only a target and a link name gives "a|b||-|-||-1|7": index
// -1 and window state 7 are what remains when those fields are not given.
std::string fieldsOf(const ShortcutEntry& e)
{
    return std::string(e.target.c_str()) + "|" + e.linkName.c_str() + "|" + e.subfolder.c_str() +
           "|" + (e.desktopCopy() ? "desk" : "-") + "|" + (e.binCopy() ? "bin" : "-") + "|" +
           e.targetArgs.c_str() + "|" + std::to_string(e.iconIndex) + "|" +
           std::to_string(e.windowState());
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, ReadsTheFieldsAfterTheLastBar)
{
    const SplitCase& c = GetParam();
    ShortcutEntry e;
    // A wrong return value ends the test here, before fields of a dropped entry could be compared.
    ASSERT_EQ(splitEntry(c.line, e), c.kept);
    if (c.kept) {
        EXPECT_EQ(fieldsOf(e), c.fields);
    }
}

// A closing bar changes the meaning of the last text. In "a|b|c|0|0|-x|5" the 5 follows the last
// bar and is read as field 8, so the index stays -1 and the state 7. With one more bar, the 5 is
// field 7 and becomes the index. In "a|b|1" the 1 is read as field 4, which leaves the subfolder
// empty and asks for the desktop copy. Texts after the eighth bar are ignored.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Split,
    ::testing::Values(
        SplitCase{"TwoFieldsDropped", "a|b", false, ""},
        SplitCase{"ThirdTextIsField4", "a|b|1", true, "a|b||desk|-||-1|7"},
        SplitCase{"SubfolderThenDesktop", "a|b|c|1", true, "a|b|c|desk|-||-1|7"},
        SplitCase{"SixthTextIsField8", "a|b|c|0|0|-x", true, "a|b|c|-|-||-1|7"},
        SplitCase{"SeventhTextIsField8", "a|b|c|0|0|-x|5", true, "a|b|c|-|-|-x|-1|7"},
        SplitCase{"IconWithEmptyField8", "a|b|c|0|0|-x|5|", true, "a|b|c|-|-|-x|5|7"},
        SplitCase{"WindowState1", "a|b|c|0|0|-x|5|1", true, "a|b|c|-|-|-x|5|1"},
        SplitCase{"EighthBarEndsTheLine", "a|b|c|1|1|-x|5|1|more|x", true, "a|b|c|desk|bin|-x|5|1"},
        SplitCase{"EmptyTargetDropped", "|b|c", false, ""},
        SplitCase{"EmptyLinkNameDropped", "a||c", false, ""},
        SplitCase{"NoBarDropped", "a", false, ""},
        SplitCase{"SpaceBeforeOneIsNoCopy", "a|b|c| 1| 1", true, "a|b|c|-|-||-1|7"},
        SplitCase{"SpacesBelongToFields", " a | b |c d|1|1| -x |7| 1", true,
                  " a | b |c d|desk|bin| -x |7|7"},
        SplitCase{"HashInsideIsOrdinary", "a#|b#|#|1", true, "a#|b#|#|desk|-||-1|7"}),
    ByName());

struct IconCase {
    const char* field7;
    int index;
};

class IconField : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconField, DigitsAloneGiveAnIndex)
{
    ShortcutEntry e;
    // The bar at the end makes the text field 7. Without it the text would be taken as field 8 and
    // each row would give -1.
    std::string line = std::string("a|b|c|0|0||") + GetParam().field7 + "|";
    ASSERT_TRUE(splitEntry(line.c_str(), e));
    EXPECT_EQ(e.iconIndex, GetParam().index);
}

// 2147483647 is the largest 32-bit int. One more gives -1, and so do twenty digits, so a number
// that doesn't fit must be noticed and not wrapped. The row "-1" gives -1 because a minus sign is
// no digit, the same result as for an empty field.
INSTANTIATE_TEST_SUITE_P(Values, IconField,
                         ::testing::Values(IconCase{"01", 1}, IconCase{"0", 0}, IconCase{"12", 12},
                                           IconCase{"-1", -1}, IconCase{"1a", -1},
                                           IconCase{" ", -1}, IconCase{"", -1},
                                           IconCase{"2147483647", 2147483647},
                                           IconCase{"2147483648", -1},
                                           IconCase{"99999999999999999999", -1}));

TEST(SplitForRemoval, NeedsOnlyABarAfterField1)
{
    ShortcutEntry e;
    // With false as the third argument an empty target is accepted, where "|b|c" is dropped by
    // default. The 1 is still read as field 4.
    ASSERT_TRUE(splitEntry("|b|1", e, false));
    EXPECT_EQ(std::string(e.linkName.c_str()), "b");
    EXPECT_TRUE(e.desktopCopy());
    // The link name needs a bar after it here too, and on the next line an empty link name is
    // refused even though the target is given.
    EXPECT_FALSE(splitEntry("|b", e, false));
    EXPECT_FALSE(splitEntry("a||1", e, false));
}

// What the reader hands out of a list, as "<section> <line>".
std::vector<std::string> entriesOf(std::string text)
{
    // The stream reads straight from the text's own buffer, so the text must stay alive and
    // unchanged until fclose. It is a by-value parameter for that reason. The size leaves out the
    // terminating zero, which would otherwise be read as content.
    FILE* file = fmemopen(&text[0], text.size(), "r");
    ListReader reader(file);
    std::vector<std::string> found;
    Section section;
    // The call sets section together with the line it returns, so the label belongs to that line.
    // The line is copied at once, so nothing depends on the pointer after the next call.
    while (const char* line = reader.next(section))
        found.push_back((section == SECTION_SHORTCUT ? "S " : "U ") + std::string(line));
    fclose(file);
    return found;
}

TEST(ListReader, KeepsEntryLinesOfSectionsOnly)
{
    // A line before the first section is skipped. A header may have text after it, but its case
    // counts: "[shortcut]" comes out as an ordinary entry line. A # makes a comment only in the
    // first column. The empty line is handed out too, as "S ", and the last line needs no line
    // feed.
    EXPECT_EQ(entriesOf("before|x|\n"
                        "[SHORTCUT] trailing text\n"
                        "# comment|x|\n"
                        " # not a comment|x|\n"
                        "\n"
                        "[shortcut]\n"
                        "[URL]\n"
                        "u|v|\n"
                        "[SHORTCUT]\n"
                        "last|w|"),
              (std::vector<std::string>{"S  # not a comment|x|", "S ", "S [shortcut]", "U u|v|",
                                        "S last|w|"}));
}

TEST(ListReader, LongLinesArriveInPiecesOf1023)
{
    std::string piece2 = "tail|name|";
    // The line is 1023 letters plus the ten characters of piece2. The rest comes out as a line of
    // its own, and "tail|name|" has enough bars to pass as an entry, so an overlong line can yield
    // an entry nobody wrote.
    std::string text = "[URL]\n" + std::string(1023, 'a') + piece2 + "\n";
    auto found = entriesOf(text);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "U " + std::string(1023, 'a'));
    EXPECT_EQ(found[1], "U " + piece2);
}

}  // namespace
