// The removal pass against the recording stand-in of Windows.
#include <gtest/gtest.h>

#include <functional>

#include "maker_test_util.h"
#include "remove_pass.h"

namespace {

using Calls = std::vector<std::string>;

// Has no trailing backslash while desk ends in one, so names taken relative to menu start with a
// backslash and those relative to desk do not.
const std::string menu = kMenu;
const std::string desk = kDesk;
const std::string base = "C:\\Users\\u\\Start Menu\\Programs\\Korvex";

// Each line is a case of its own. A 1 in the fourth field marks a desktop copy; "a|b.lnk|1" has
// its 1 in the third and b.lnk still counts as marked. Kept.lnk has 0 and Unrelated.lnk sits on a
// line starting with #, so both must stay on the desktop. "Tools/Deeper\" has to find the folder
// Tools\Deeper.
const std::string list = "[SHORTCUT]\n"
                         "tool.exe|Tooled.lnk|Tools|1|1\n"
                         "cmd.exe|Shell.lnk||1|1\n"
                         "|Empty.lnk||1\n"
                         "a|b.lnk|1\n"
                         "prog.exe|Kept.lnk||0|1\n"
                         "prog.exe|Plain.lnk|\n"
                         "prog.exe|Deep.lnk|Tools/Deeper\\|\n"
                         "missing.exe|Ghost.lnk|Ghosts|\n"
                         "# x|Unrelated.lnk||1\n"
                         "[URL]\n"
                         "http://h/|Site.url||1\n"
                         "http://h/|Docs.url|Web|\n";

// What a creation pass with the list left: the menu folder with its
// subfolders (Ghosts empty: its program was missing), desktop and bin
// copies, and a neighbour installation in the same base folder.
void installed(const std::string& shortcuts, const std::string& server = "SRV")
{
    // Must come first, since it wipes the files and the recorded calls of the test before. The
    // server argument changes wrapper.conf alone: the files below always go to the SRV folder that
    // menu names.
    fake::reset();
    fake::addFile(kConf, "wrapper.ntservice.name=" + server + "\n");
    fake::addFile("shortcut.conf", shortcuts);
    // SRV.lnk is the folder's own link. It is named after the folder and appears in no list, so
    // the removal must find it without one.
    for (const char* name : {"\\Plain.lnk", "\\Tools\\Tooled.lnk", "\\Tools\\Deeper\\Deep.lnk",
                             "\\SRV.lnk"})
        fake::addFile(menu + name, fake::linkContent);
    fake::addFile(menu + "\\Site.url", fake::urlContent);
    fake::addFile(menu + "\\Web\\Docs.url", fake::urlContent);
    fake::addDir(menu + "\\Ghosts");
    fake::addFile(base + "\\OTHER\\Other.lnk", fake::linkContent);
    // More copies than the list marks: Kept.lnk and Unrelated.lnk are here so that a removal
    // taking every desktop link of a listed-looking name would show.
    for (const char* name : {"Tooled.lnk", "Shell.lnk", "Empty.lnk", "b.lnk", "Kept.lnk", "Unrelated.lnk"})
        fake::addFile(desk + name, fake::linkContent);
    fake::addFile(desk + "Site.url", fake::urlContent);
    fake::addFile(std::string(kBin) + "Tooled.lnk", fake::linkContent);
}

Calls deletions(const std::string& folder, const char* call = "delete ")
{
    Calls found;
    std::string prefix = call + folder;
    for (const auto& c : fake::calls)
        if (c.rfind(prefix, 0) == 0)
            found.push_back(c.substr(prefix.size()));
    return found;
}

// The line the removal writes to standard error for an item it leaves. \xe9 is one byte, and the
// space after it ends the escape; before a letter such as e the literal has to be split.
std::string kept(const std::string& path) { return "Conserv\xe9 : " + path + "\n"; }

// Whether a deletion ("delete <path>", "rmdir <path>") reached a link or
// what lies behind one.
bool throughLink(const std::string& call)
{
    // Cuts at the first space only, because the paths hold spaces themselves ("Start Menu"). The
    // backslash added to the link below keeps a neighbour such as Tools2 from passing for
    // something inside Tools.
    std::string path = call.substr(call.find(' ') + 1);
    for (const auto& link : fake::links)
        if (path == link || path.rfind(link + "\\", 0) == 0)
            return true;
    return false;
}

TEST(Removal, DeletesTheMarkedDesktopCopiesAndTheMenuFolder)
{
    installed(list);
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    // The copies go in the order of the list, and the comparison is exact, so a deletion of
    // Kept.lnk or Unrelated.lnk would fail here too.
    EXPECT_EQ(deletions(desk), (Calls{"Tooled.lnk", "Shell.lnk", "Empty.lnk", "b.lnk", "Site.url"}));
    EXPECT_EQ(fake::tree(menu), Calls{});
    // Depth first: a folder goes only once the folders in it have gone.
    EXPECT_EQ(deletions(menu, "rmdir "),
              (Calls{"\\Tools\\Deeper", "\\Tools", "\\Ghosts", "\\Web", ""}));
    // Two entries: the folder OTHER and its Other.lnk.
    EXPECT_EQ(fake::tree(base + "\\OTHER").size(), 2u) << "the neighbour stays";
    EXPECT_EQ(fake::dirs.count(base), 1u);
    // Tooled.lnk has a fifth field of 1 and a copy in the bin folder, yet the removal leaves that
    // copy where it is.
    EXPECT_EQ(fake::files.count(std::string(kBin) + "Tooled.lnk"), 1u);
    EXPECT_EQ(fake::files.count(desk + "Kept.lnk") + fake::files.count(desk + "Unrelated.lnk"), 2u);
    EXPECT_EQ(fake::err, "");
    EXPECT_TRUE(fake::boxes.empty());
}

// Only what the creation makes goes: the shortcut files the list names and
// the folders it makes when nothing else stands in them. Every other item
// stays and is named; the code is 0 when everything of the maker's is gone.
struct KeepCase {
    // ByName turns this into the end of the test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    std::function<void()> setUp;  // after the installation
    // Expected exit code: 0 also when items of the user's stay, 1 when something of the maker's
    // could not be removed.
    int code;
    Calls left;       // below the menu folder, as fake::tree gives it
    std::string err;  // standard error
};

class Keeps : public ::testing::TestWithParam<KeepCase> {};

TEST_P(Keeps, WhatTheMakerDidNotMake)
{
    const KeepCase& c = GetParam();
    installed(list);
    // Has to follow installed(), whose reset would undo whatever the case changes.
    c.setUp();
    EXPECT_EQ(runWords({"m.exe", "-d"}), c.code);
    for (const auto& call : fake::calls)
        EXPECT_FALSE(throughLink(call)) << call;
    // The removal reads a file to see whether it is a shortcut. A link or a device must be
    // recognised before that, because opening it would already reach its target; sparing it from
    // deletion is not enough.
    for (const auto& path : fake::opened)
        EXPECT_EQ(fake::links.count(path) + fake::devices.count(path), 0u) << path << " is opened";
    EXPECT_EQ(fake::tree(menu), c.left);
    // Compared as a whole, so only the item that is the cause may be named. With a note in
    // Tools\Deeper, the folders Deeper, Tools and SRV stay as well but get no line.
    EXPECT_EQ(fake::err, c.err);
    EXPECT_TRUE(fake::boxes.empty());
    EXPECT_EQ(fake::tree(base + "\\OTHER").size(), 2u) << "the neighbour stays";
}

const std::string note = menu + "\\Note.txt";

INSTANTIATE_TEST_SUITE_P(
    Table, Keeps,
    ::testing::Values(
        KeepCase{"Ours", [] {}, 0, {}, ""},
        KeepCase{"UsersNote", [] { fake::addFile(note, "mine"); }, 0, {"d " + menu, "f " + note},
                 kept(note)},
        KeepCase{"UsersFolderIsNotWalked",
                 [] { fake::addFile(menu + "\\Scripts\\run.cmd", fake::linkContent); }, 0,
                 {"d " + menu, "d " + menu + "\\Scripts", "f " + menu + "\\Scripts\\run.cmd"},
                 kept(menu + "\\Scripts")},
        KeepCase{"UsersEmptyFolder", [] { fake::addDir(menu + "\\Mine"); }, 0,
                 {"d " + menu, "d " + menu + "\\Mine"}, kept(menu + "\\Mine")},
        KeepCase{"LinkTheListDoesNotName",
                 [] { fake::addFile(menu + "\\Other.lnk", fake::linkContent); }, 0,
                 {"d " + menu, "f " + menu + "\\Other.lnk"}, kept(menu + "\\Other.lnk")},
        KeepCase{"EmptyFolderOfTheList", [] { fake::addDir(menu + "\\Web"); }, 0, {}, ""},
        KeepCase{"UsersFileInAFolderOfTheList",
                 [] { fake::addFile(menu + "\\Tools\\Deeper\\notes.txt"); }, 0,
                 {"d " + menu, "d " + menu + "\\Tools", "d " + menu + "\\Tools\\Deeper",
                  "f " + menu + "\\Tools\\Deeper\\notes.txt"},
                 kept(menu + "\\Tools\\Deeper\\notes.txt")},
        KeepCase{"NoShortcutAtALinksPlace", [] { fake::files[menu + "\\Plain.lnk"] = "my notes"; }, 0,
                 {"d " + menu, "f " + menu + "\\Plain.lnk"}, kept(menu + "\\Plain.lnk")},
        KeepCase{"LinkAtAnInternetShortcutsPlace",
                 [] { fake::files[menu + "\\Site.url"] = fake::linkContent; }, 0,
                 {"d " + menu, "f " + menu + "\\Site.url"}, kept(menu + "\\Site.url")},
        KeepCase{"FolderAtALinksPlace",
                 [] {
                     // The fake keeps files and folders apart, so without this the path would be a
                     // file and a folder at once.
                     fake::files.erase(menu + "\\Plain.lnk");
                     // Plain.lnk becomes a folder here, as addFile creates the parents of x.txt.
                     fake::addFile(menu + "\\Plain.lnk\\x.txt");
                 },
                 0, {"d " + menu, "d " + menu + "\\Plain.lnk", "f " + menu + "\\Plain.lnk\\x.txt"},
                 kept(menu + "\\Plain.lnk")},
        KeepCase{"NoShortcutOnTheDesktop", [] { fake::files[desk + "Site.url"] = "budget"; }, 0, {},
                 kept(desk + "Site.url")},
        KeepCase{"JunctionIsNotWalked",
                 [] {
                     // A listed name with genuine link content, so that only staying out of the
                     // junction can save it.
                     fake::addFile(menu + "\\Linked\\Plain.lnk", fake::linkContent);
                     fake::links.insert(menu + "\\Linked");
                 },
                 0, {"d " + menu, "d " + menu + "\\Linked", "f " + menu + "\\Linked\\Plain.lnk"},
                 kept(menu + "\\Linked")},
        // A link is never entered and nothing behind it goes; it is named.
        KeepCase{"JunctionAtAListedSubfolder",
                 [] {
                     // Joins Tooled.lnk and Deeper\Deep.lnk, which installed() already put below
                     // Tools. Once Tools is a link all three lie behind it and must stay, listed
                     // or not, and Tools is named once although two entries lead through it.
                     fake::addFile(menu + "\\Tools\\notes.txt", "the user's");
                     fake::links.insert(menu + "\\Tools");
                 },
                 0,
                 {"d " + menu, "d " + menu + "\\Tools", "d " + menu + "\\Tools\\Deeper",
                  "f " + menu + "\\Tools\\Deeper\\Deep.lnk", "f " + menu + "\\Tools\\Tooled.lnk",
                  "f " + menu + "\\Tools\\notes.txt"},
                 kept(menu + "\\Tools")},
        KeepCase{"JunctionBelowAListedSubfolder", [] { fake::links.insert(menu + "\\Tools\\Deeper"); },
                 0,
                 {"d " + menu, "d " + menu + "\\Tools", "d " + menu + "\\Tools\\Deeper",
                  "f " + menu + "\\Tools\\Deeper\\Deep.lnk"},
                 kept(menu + "\\Tools\\Deeper")},
        KeepCase{"SymbolicLinkAtALinksPlace", [] { fake::links.insert(menu + "\\Plain.lnk"); }, 0,
                 {"d " + menu, "f " + menu + "\\Plain.lnk"}, kept(menu + "\\Plain.lnk")},
        KeepCase{"SymbolicLinkOnTheDesktop", [] { fake::links.insert(desk + "b.lnk"); }, 0, {},
                 kept(desk + "b.lnk")},
        KeepCase{"DeviceOnTheDesktop", [] { fake::devices.insert(desk + "Site.url"); }, 0, {},
                 kept(desk + "Site.url")},
        // What is the maker's and stays makes the removal fail.
        KeepCase{"UndeletableShortcut", [] { fake::locked.insert(menu + "\\Plain.lnk"); }, 1,
                 {"d " + menu, "f " + menu + "\\Plain.lnk"}, kept(menu + "\\Plain.lnk")},
        KeepCase{"UndeletableDesktopCopy", [] { fake::locked.insert(desk + "b.lnk"); }, 1, {},
                 kept(desk + "b.lnk")},
        KeepCase{"UnreadableFileAtALinksPlace",
                 [] { fake::openFailures[menu + "\\Site.url"] = 32; }, 1,
                 {"d " + menu, "f " + menu + "\\Site.url"}, kept(menu + "\\Site.url")},
        KeepCase{"EmptyFolderThatCannotBeRemoved", [] { fake::locked.insert(menu + "\\Ghosts"); },
                 1, {"d " + menu, "d " + menu + "\\Ghosts"}, kept(menu + "\\Ghosts")}),
    ByName());

TEST(Removal, SecondRunEndsWith1)
{
    installed(list);
    runWords({"m.exe", "-d"});
    // The record runs on from one pass to the next; uncleared, the first run's deletions would
    // fail the check below. Standard error is not cleared, so its check covers both runs.
    fake::calls.clear();
    // With the menu folder already gone there is nothing left to remove, and that counts as a
    // failure even though no message is written.
    EXPECT_EQ(runWords({"m.exe", "-d"}), 1);
    EXPECT_EQ(fake::calls, Calls{});
    EXPECT_EQ(fake::err, "");
}

// Without the list nothing tells the maker's links from the user's: only
// the folder's own link goes, and the removal has not done its work.
struct ListCase {
    const char* name;
    std::function<void()> setUp;
    std::string err;  // before the kept items
};

class ListUnread : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListUnread, LeavesAllButTheFoldersOwnLink)
{
    installed(list);
    // Takes the list away after installed() has written it; the rest of the installation stays
    // complete.
    GetParam().setUp();
    EXPECT_EQ(runWords({"m.exe", "-d"}), 1);
    // Which desktop copies are the maker's is known only from the marks in the list, so none may
    // go.
    EXPECT_EQ(deletions(desk), Calls{});
    EXPECT_EQ(deletions(menu), Calls{"\\SRV.lnk"});
    // Folders come first, then files, each in alphabetical order. Even the empty Ghosts is kept
    // here, since only the list can tell that the maker made it. What lies inside Tools and Web
    // gets no line of its own.
    EXPECT_EQ(fake::err, GetParam().err + kept(menu + "\\Ghosts") + kept(menu + "\\Tools") +
                             kept(menu + "\\Web") + kept(menu + "\\Plain.lnk") +
                             kept(menu + "\\Site.url"));
    EXPECT_TRUE(fake::boxes.empty());
}

// The two cases fail at different steps: a missing file already at stat, which adds a second line,
// and a locked one only at fopen.
INSTANTIATE_TEST_SUITE_P(
    Table, ListUnread,
    ::testing::Values(
        ListCase{"Missing", [] { fake::files.erase("shortcut.conf"); },
                 "Impossible de charger le fichier shortcut.conf (stat)\n"
                 "Le fichier shortcut.conf n'existe pas\n"},
        ListCase{"Locked", [] { fake::openFailures["shortcut.conf"] = 32; },
                 "Impossible de charger le fichier shortcut.conf (fopen)\n"}),
    ByName());

TEST(Removal, MissingListAndOnlyTheFoldersOwnLinkEndsWith0)
{
    installed("");
    // The list is missing as in ListUnread, but there items stay behind and the code is 1. Here
    // the folder holds nothing but its own link, so the removal is complete and the code is 0.
    fake::files.erase("shortcut.conf");
    fake::addFile(fake::programs + "\\TESSARON\\TESSARON.lnk", fake::linkContent);
    EXPECT_EQ(runWords({"m.exe", "-d", "-p", "tessaron", "-n", "TESSARON"}), 0);
    EXPECT_EQ(fake::tree(fake::programs + "\\TESSARON"), Calls{});
}

TEST(Removal, TessaronFolderSitsInPrograms)
{
    installed("");
    fake::addFile(fake::programs + "\\TESSARON\\TESSARON.lnk", fake::linkContent);
    auto korvex = fake::tree(menu);
    // wrapper.conf still says SRV: the name given with -n takes its place, and -p tessaron puts
    // the folder directly into Programs, without Korvex between.
    EXPECT_EQ(runWords({"m.exe", "-d", "-p", "tessaron", "-n", "TESSARON"}), 0);
    EXPECT_EQ(fake::tree(fake::programs + "\\TESSARON"), Calls{});
    EXPECT_EQ(fake::tree(menu), korvex) << "the korvex layout's folder stays";
    // In this layout Programs itself is the base folder, and it must outlive the menu folder.
    EXPECT_EQ(fake::dirs.count(fake::programs), 1u);
}

TEST(Removal, AllUsersTakesFromEveryUsersMenuAndDesktop)
{
    installed(list);
    // Read after installed(), because the reset in it sets the special folders anew.
    std::string common = fake::commonPrograms + "\\Korvex\\SRV";
    fake::addFile(common + "\\Tools\\Tooled.lnk", fake::linkContent);
    fake::addFile(common + "\\SRV.lnk", fake::linkContent);
    fake::addFile(fake::commonDesktop + "\\Site.url", fake::urlContent);
    fake::addFile(fake::commonDesktop + "\\Kept.lnk", fake::linkContent);
    // Taken once the setup is complete. The user's folders hold a full installation with the same
    // names, so a pass that mixed up the two places would change this tree.
    auto userBefore = fake::tree("C:\\Users\\u");
    // Ends with 0 although most listed shortcuts, such as Plain.lnk and Deep.lnk, do not exist in
    // every user's menu: an absent item is no failure.
    EXPECT_EQ(runWords({"m.exe", "-a", "-d"}), 0);
    EXPECT_EQ(fake::tree(common), Calls{});
    EXPECT_EQ(fake::tree(fake::commonDesktop),
              (Calls{"d " + fake::commonDesktop, "f " + fake::commonDesktop + "\\Kept.lnk"}));
    EXPECT_EQ(fake::tree("C:\\Users\\u"), userBefore) << "the user's own folders stay";
}

// Names with no installation folder of their own delete nothing at all.
struct NameCase {
    const char* name;
    // Null and an empty name are separate cases, but both must give the message that there is no
    // server name.
    const char* conf;  // wrapper.conf, null for none
    const char* err;
};

class UnsafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnsafeName, DeletesNothing)
{
    installed(list);
    // installed() wrote a valid SRV configuration; it has to go so that a null conf really means
    // no file.
    fake::files.erase(kConf);
    if (GetParam().conf)
        fake::addFile(kConf, GetParam().conf);
    // Must follow the change of wrapper.conf, which lies on C: too and would otherwise show up as
    // a difference.
    auto before = fake::tree("C:\\");
    EXPECT_EQ(runWords({"m.exe", "-d"}), 1);
    EXPECT_EQ(fake::err, GetParam().err);
    EXPECT_EQ(fake::calls, Calls{});
    EXPECT_EQ(fake::tree("C:\\"), before);
}

// Each refused name would lead to some other place than a folder of its own: "OTHER\.." is the
// shared base folder again, and ".." is Programs. Windows drops a trailing space from a path, so
// "SRV " would mean SRV; the message shows the space, so the name is reported as it was read.
INSTANTIATE_TEST_SUITE_P(
    Table, UnsafeName,
    ::testing::Values(
        NameCase{"Absent", nullptr, "Aucun nom de serveur : aucun dossier \xe0 supprimer\n"},
        NameCase{"Empty", "wrapper.ntservice.name=\n",
                 "Aucun nom de serveur : aucun dossier \xe0 supprimer\n"},
        NameCase{"Dot", "wrapper.ntservice.name=.\n",
                 "Nom de serveur invalide : <.>, rien n'est supprim\xe9\n"},
        NameCase{"DotDot", "wrapper.ntservice.name=..\n",
                 "Nom de serveur invalide : <..>, rien n'est supprim\xe9\n"},
        NameCase{"ThreeDots", "wrapper.ntservice.name=...\n",
                 "Nom de serveur invalide : <...>, rien n'est supprim\xe9\n"},
        NameCase{"Backslash", "wrapper.ntservice.name=OTHER\\..\n",
                 "Nom de serveur invalide : <OTHER\\..>, rien n'est supprim\xe9\n"},
        NameCase{"Slash", "wrapper.ntservice.name=a/b\n",
                 "Nom de serveur invalide : <a/b>, rien n'est supprim\xe9\n"},
        NameCase{"Drive", "wrapper.ntservice.name=C:\n",
                 "Nom de serveur invalide : <C:>, rien n'est supprim\xe9\n"},
        NameCase{"Device", "wrapper.ntservice.name=AUX\n",
                 "Nom de serveur invalide : <AUX>, rien n'est supprim\xe9\n"},
        NameCase{"DeviceWithExtension", "wrapper.ntservice.name=Com1.srv\n",
                 "Nom de serveur invalide : <Com1.srv>, rien n'est supprim\xe9\n"},
        NameCase{"TrailingSpace", "wrapper.ntservice.name=SRV \n",
                 "Nom de serveur invalide : <SRV >, rien n'est supprim\xe9\n"}),
    ByName());

TEST(Removal, LinkNamesOutsideTheDesktopAreNotDeleted)
{
    installed("[URL]\nu|..\\Tooled.url||1\nu|C:\\Korvex\\bin\\Tooled.url||1\nu|Site.url||1\n");
    // Where "..\Tooled.url" leads from the desktop. Both this file and the one in bin hold real
    // shortcut content, so only the check of the name can keep them. The third entry, Site.url,
    // shows that the pass goes on after a refused one.
    fake::addFile("C:\\Users\\u\\Tooled.url", fake::urlContent);
    fake::addFile(std::string(kBin) + "Tooled.url", fake::urlContent);
    runWords({"m.exe", "-d"});
    EXPECT_EQ(deletions(desk), Calls{"Site.url"});
    EXPECT_EQ(deletions(kBin), Calls{});
    EXPECT_EQ(deletions("C:\\Users\\u\\Tooled"), Calls{});
    // Searched for rather than compared whole, because this short list also leaves menu items such
    // as Plain.lnk to be named as kept.
    EXPECT_NE(fake::err.find("nom de raccourci hors de son dossier) : ..\\Tooled.url\n"), std::string::npos);
    EXPECT_NE(fake::err.find(") : C:\\Korvex\\bin\\Tooled.url\n"), std::string::npos);
}

TEST(Removal, ReadsOnlyTheLimitsOfFields2To4)
{
    // The first line has a target of 300 characters and still counts, as the removal has no use
    // for it. The other two have 256 characters in the subfolder and in the name, one over the
    // limit of 255, so b.lnk stays on the desktop despite its mark.
    installed("[SHORTCUT]\n" + std::string(300, 't') + "|Shell.lnk||1\n"
              "x|b.lnk|" + std::string(256, 's') + "|1\n"
              "x|" + std::string(256, 'n') + "||1\n");
    runWords({"m.exe", "-d"});
    EXPECT_EQ(deletions(desk), Calls{"Shell.lnk"});
    std::string tooLong = "Entr\xe9" "e ignor\xe9" "e (champ de plus de 255 caract\xe8res) : x|";
    // rfind with position 0 tests for a start: the refusal of b.lnk must be the very first
    // message. The literal is split after \xe9 because the e that follows would be read as another
    // hex digit.
    EXPECT_EQ(fake::err.rfind(tooLong + "b.lnk|", 0), 0u) << fake::err;
    EXPECT_NE(fake::err.find(tooLong + "nnn"), std::string::npos);
}

}  // namespace
