// What the maker takes for a shortcut file of its own kind at a place.
#include <gtest/gtest.h>

#include <functional>

#include "maker_test_util.h"
#include "shortcut_files.h"

namespace {

// Every case works on this one path, so a single call to linkPlace suits the whole table.
const std::string place = "C:\\P\\x";

// One row of the table: setUp arranges the fake file system, then linkPlace is asked about that
// place with the given kind. The same content can appear under both kinds, because a shell link is
// no match for LINK_URL and the reverse.
struct PlaceCase {
    const char* name;
    std::function<void()> setUp;  // puts something at place, or nothing
    LinkKind kind;
    LinkPlace expected;
};

class LinkPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LinkPlaces, IsTakenForAShortcutByItsContent)
{
    // The fake state is shared by all cases, so it is cleared before setUp. A setUp that ran
    // earlier would lose what it had added.
    fake::reset();
    fake::addDir("C:\\P");
    GetParam().setUp();
    EXPECT_EQ(linkPlace(place.c_str(), GetParam().kind), GetParam().expected);
    // The result alone can't show this: code that opened a device and then answered
    // LINK_PLACE_TAKEN would pass the check above.
    for (const auto& path : fake::opened)
        EXPECT_EQ(fake::links.count(path) + fake::devices.count(path), 0u) << path << " is opened";
}

// The content is captured by copy, since the returned function runs long after the argument is
// gone. Nothing is added to the fake until the test body calls it, after the reset.
auto file(const std::string& content)
{
    return [content] { fake::addFile(place, content); };
}

const std::string shellLink = fake::linkContent + std::string(60, '\0');
// What Windows itself writes: a property section before the shortcut's own.
const std::string windowsUrl =
    "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\nIDList=\r\n"
    "URL=http://h/\r\n";

// OtherClassId passes a length of 4 because the literal holds zero bytes and would otherwise end
// after the L. SectionAfterTheFirst4096Bytes puts the section at offset 4096, the first byte
// beyond the part that counts, so a valid section there still gives LINK_PLACE_TAKEN.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkPlaces,
    ::testing::Values(
        PlaceCase{"Nothing", [] {}, LINK_PROGRAM, LINK_PLACE_FREE},
        PlaceCase{"ShellLink", file(shellLink), LINK_PROGRAM, LINK_PLACE_SHORTCUT},
        PlaceCase{"ShellLinkHeaderAlone", file(fake::linkContent), LINK_PROGRAM, LINK_PLACE_SHORTCUT},
        PlaceCase{"ShellLinkCut", file(fake::linkContent.substr(0, 19)), LINK_PROGRAM,
                  LINK_PLACE_TAKEN},
        PlaceCase{"OtherClassId", file(std::string("L\0\0\0", 4) + std::string(16, '\x01')), LINK_PROGRAM,
                  LINK_PLACE_TAKEN},
        PlaceCase{"EmptyFile", file(""), LINK_PROGRAM, LINK_PLACE_TAKEN},
        PlaceCase{"TextAsLink", file("notes"), LINK_PROGRAM, LINK_PLACE_TAKEN},
        PlaceCase{"InternetShortcutAsLink", file(fake::urlContent), LINK_PROGRAM, LINK_PLACE_TAKEN},
        PlaceCase{"InternetShortcut", file(fake::urlContent), LINK_URL, LINK_PLACE_SHORTCUT},
        PlaceCase{"WindowsInternetShortcut", file(windowsUrl), LINK_URL, LINK_PLACE_SHORTCUT},
        PlaceCase{"SectionInAnyCase", file("[internetSHORTCUT]\nURL=x\n"), LINK_URL,
                  LINK_PLACE_SHORTCUT},
        PlaceCase{"SectionInsideALine", file("x=[InternetShortcut]\n"), LINK_URL, LINK_PLACE_TAKEN},
        PlaceCase{"SectionCut", file("[InternetShortcut"), LINK_URL, LINK_PLACE_TAKEN},
        PlaceCase{"SectionAfterTheFirst4096Bytes",
                  file(std::string(4096, '\n') + "[InternetShortcut]\n"), LINK_URL, LINK_PLACE_TAKEN},
        PlaceCase{"LinkAsInternetShortcut", file(shellLink), LINK_URL, LINK_PLACE_TAKEN},
        PlaceCase{"Folder", [] { fake::addDir(place); }, LINK_URL, LINK_PLACE_TAKEN},
        // Neither is opened: a link leads elsewhere, and a device waits for its input.
        PlaceCase{"SymbolicLinkToAShortcut",
                  [] {
                      // The content alone would give LINK_PLACE_SHORTCUT, as in the
                      // InternetShortcut row, so only the entry in links can turn the answer to
                      // LINK_PLACE_TAKEN.
                      fake::addFile(place, fake::urlContent);
                      fake::links.insert(place);
                  },
                  LINK_URL, LINK_PLACE_TAKEN},
        PlaceCase{"Junction",
                  [] {
                      fake::addDir(place);
                      fake::links.insert(place);
                  },
                  LINK_PROGRAM, LINK_PLACE_TAKEN},
        PlaceCase{"Device", [] { fake::devices.insert(place); }, LINK_PROGRAM, LINK_PLACE_TAKEN},
        PlaceCase{"Unreadable",
                  [] {
                      fake::addFile(place, fake::urlContent);
                      // The content is a valid shortcut, but the open fails, so the answer has to
                      // be LINK_PLACE_UNREAD. LINK_PLACE_TAKEN is for content that was read and
                      // didn't match.
                      fake::openFailures[place] = 32;
                  },
                  LINK_URL, LINK_PLACE_UNREAD}),
    ByName());

}  // namespace
