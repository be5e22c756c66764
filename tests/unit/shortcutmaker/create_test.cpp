// The creation pass against the recording stand-in of Windows.
#include <gtest/gtest.h>

#include <functional>

#include "maker_test_util.h"

namespace {

using Calls = std::vector<std::string>;

// menu, desk and bin end in a backslash, so a file name can be appended directly. fake::dirs keeps
// its paths without one, which is why the folder checks use kMenu instead of menu.
const std::string menu = std::string(kMenu) + "\\";
const std::string desk = kDesk;
const std::string bin = kBin;
const std::string icon = kIcon;
const std::string home = "C:\\Korvex\\";

// An installation in C:\Korvex with server SRV and the given list.
void install(const std::string& list, const std::string& server = "SRV")
{
    // The reset must come first. It empties the fake file system and clears the preset failures,
    // so a test that wants a failure or an extra file sets it after calling install.
    fake::reset();
    fake::addFile(kConf, "wrapper.ntservice.name=" + server + "\n");
    fake::addFile(bin + "prog.exe");
    fake::addFile(bin + "tool.exe");
    // The list is stored under its bare relative name, so the failure maps are keyed by the same
    // "shortcut.conf", and addFile creates no folder for it.
    fake::addFile("shortcut.conf", list);
}

// Builds the same text that createShortcut in the fake system records, field for field, so a
// change of order there must be repeated here. The working directory is fixed to bin. "<null>" as
// iconFile means a null pointer, which the record keeps apart from an empty string.
std::string link(const std::string& target, const std::string& args, const std::string& iconFile,
                 int index, int show, const std::string& path)
{
    return "link " + target + "|" + args + "|" + iconFile + "|" + std::to_string(index) + "|" +
           std::to_string(show) + "|" + bin + "|" + path;
}

// An internet shortcut is recorded without arguments, show command or working directory.
std::string url(const std::string& target, const std::string& iconFile, int index,
                const std::string& path)
{
    return "url " + target + "|" + iconFile + "|" + std::to_string(index) + "|" + path;
}

// This link starts explorer.exe with the installation root as both argument and working directory.
// folder must end in a backslash; name is the server name, so menu and "SRV" give menu +
// "SRV.lnk".
std::string homeLink(const std::string& folder, const std::string& name)
{
    return "link explorer.exe|" + home + "|Shell32.DLL|3|1|" + home + "|" + folder + name + ".lnk";
}

// An entry's fields are target, link name, subfolder, desktop flag, bin flag, arguments, icon
// index and show command. Tooled.lnk sets them all and gives three calls with index 5 and show 1.
// Plain.lnk stops after its name and gives one menu link with a null icon, index -1 and show 7.
// The x in the icon field of Again.Lnk is no number and also counts as no icon.
TEST(Creation, WorksThroughTheListInFileOrder)
{
    // Several lines must yield no call: the one before a section header, the # line, Dropped.lnk
    // with no separator after its name, and missing.exe, which has no file in bin. The exact name
    // cmd.exe is passed on without a path, and its two flags produce no copies. CMD.EXE in
    // capitals gets no such treatment and yields nothing.
    install("ignored|before.lnk|the header|1\n"
            "[SHORTCUT]\n"
            "prog.exe|Plain.lnk|\n"
            "tool.exe|Tooled.lnk|Tools|1|1|-x \"a b\"|5|1\n"
            "# prog.exe|Comment.lnk|\n"
            "cmd.exe|Shell.lnk||1|1|/k dir|0|\n"
            "CMD.EXE|Upper.lnk||1|1\n"
            "missing.exe|Ghost.lnk|Ghosts|1|1\n"
            "prog.exe|Dropped.lnk\n"
            "[URL]\n"
            "http://h/a|Site.url||1|1|ignored|3|1\n"
            "http://h/b|Docs.URL|Web|\n"
            "[SHORTCUT]\n"
            "tool.exe|Again.Lnk||0|1||x|\n");
    EXPECT_EQ(runWords({"m.exe"}), 0);
    // Comparing the whole vector fixes the order as well: menu, desktop and bin within an entry,
    // entries in list order across the repeated header, and the home-folder shortcut last.
    EXPECT_EQ(fake::calls,
              (Calls{link(bin + "prog.exe", "", "<null>", -1, 7, menu + "Plain.lnk"),
                     link(bin + "tool.exe", "-x \"a b\"", icon, 5, 1, menu + "Tools\\Tooled.lnk"),
                     link(bin + "tool.exe", "-x \"a b\"", icon, 5, 1, desk + "Tooled.lnk"),
                     link(bin + "tool.exe", "-x \"a b\"", icon, 5, 1, bin + "Tooled.lnk"),
                     link("cmd.exe", "/k dir", icon, 0, 7, menu + "Shell.lnk"),
                     url("http://h/a", icon, 3, menu + "Site.url"),
                     url("http://h/a", icon, 3, desk + "Site.url"),
                     url("http://h/a", icon, 3, bin + "Site.url"),
                     url("http://h/b", "<null>", -1, menu + "Web\\Docs.URL"),
                     link(bin + "tool.exe", "", "<null>", -1, 7, menu + "Again.Lnk"),
                     link(bin + "tool.exe", "", "<null>", -1, 7, bin + "Again.Lnk"),
                     homeLink(menu, "SRV")}));
    // The subfolder of a missing program stays.
    for (const char* sub : {"Tools", "Ghosts", "Web"})
        EXPECT_EQ(fake::dirs.count(menu + sub), 1u) << sub;
    // The lines passed over here leave no message, unlike the refused names and fields in the Skip
    // table.
    EXPECT_EQ(fake::err, "");
    EXPECT_TRUE(fake::boxes.empty());
    EXPECT_FALSE(fake::libraryLoaded) << "released at the end";
}

TEST(Creation, EmptyListMakesTheHomeFolderShortcutOnly)
{
    // An empty list is not a missing one: the run still returns 0 and makes the last shortcut,
    // where ListMissing returns 1. The root given with -h has no closing backslash, yet the
    // recorded path has one.
    install("");
    EXPECT_EQ(runWords({"m.exe", "-h", "C:\\Korvex"}), 0);
    EXPECT_EQ(fake::calls, Calls{homeLink(menu, "SRV")});
}

// words is the whole command line, program name first. folder ends in a backslash or is empty,
// which means the Programs folder itself.
struct LayoutCase {
    const char* name;
    std::vector<std::string> words;
    const char* conf;    // wrapper.conf, null for none
    const char* folder;  // menuFolder below the Programs folder
    const char* homeName;  // null: no home-folder shortcut
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PutsTheShortcutsInMenuFolder)
{
    const LayoutCase& c = GetParam();
    install("[URL]\nu|L.url|\n");
    // install has written a server name, so that file is removed before the case's own text goes
    // in. With a null conf the run finds no wrapper.conf at all.
    fake::files.erase(kConf);
    if (c.conf)
        fake::addFile(kConf, c.conf);
    // runMaker takes char* arguments while the case is const, so the words are copied into strings
    // whose buffers argv can point at. The copy has to live until the call returns.
    std::vector<std::string> words(c.words);
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(&w[0]);
    EXPECT_EQ(runMaker(static_cast<int>(argv.size()), argv.data()), 0);
    std::string folder = fake::programs + "\\" + c.folder;
    Calls expected{url("u", "<null>", -1, folder + "L.url")};
    if (c.homeName)
        expected.push_back(homeLink(folder, c.homeName));
    EXPECT_EQ(fake::calls, expected);
    // The closing backslash is cut because fake::dirs is keyed without it. With an empty c.folder
    // this leaves the Programs folder, which reset has already made.
    EXPECT_EQ(fake::dirs.count(folder.substr(0, folder.size() - 1)), 1u);
}

// By default the server name, from wrapper.conf or -n, adds a level below Korvex, giving
// Korvex\SRV\. With -p tessaron there is no base folder: TESSARON sits directly below Programs,
// and without a name the links go into Programs itself. An empty name counts as none, and then the
// home-folder shortcut, which is named after the server, is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"Korvex", {"m.exe"}, "wrapper.ntservice.name=SRV\n", "Korvex\\SRV\\", "SRV"},
        LayoutCase{"Tessaron", {"m.exe", "-p", "tessaron", "-n", "TESSARON"}, nullptr,
                   "TESSARON\\", "TESSARON"},
        LayoutCase{"KorvexNamedTessaron", {"m.exe", "-n", "TESSARON"}, nullptr,
                   "Korvex\\TESSARON\\", "TESSARON"},
        LayoutCase{"NoNameKeepsTheBase", {"m.exe"}, nullptr, "Korvex\\", nullptr},
        LayoutCase{"EmptyNameKeepsTheBase", {"m.exe"}, "wrapper.ntservice.name=\n", "Korvex\\",
                   nullptr},
        LayoutCase{"TessaronWithoutName", {"m.exe", "-ptessaron"}, nullptr, "", nullptr}),
    ByName());

TEST(Creation, AllUsersWritesEveryUsersMenuAndDesktop)
{
    install("[SHORTCUT]\ntool.exe|Tooled.lnk|Tools|1|1\n[URL]\nhttp://h/|Site.url||1\n");
    // Taken after install, because reset creates the user's Programs and desktop folders. The
    // later comparison then shows only what the run itself added or removed.
    auto userBefore = fake::tree("C:\\Users\\u");
    EXPECT_EQ(runWords({"m.exe", "-a"}), 0);
    std::string common = fake::commonPrograms + "\\Korvex\\SRV\\";
    std::string commonDesk = fake::commonDesktop + "\\";
    // -a moves the menu and desktop copies to the common folders, while the bin copy of Tooled.lnk
    // stays where it is. The Site.url entry ends with its desktop flag and so has no bin copy.
    EXPECT_EQ(fake::calls,
              (Calls{link(bin + "tool.exe", "", "<null>", -1, 7, common + "Tools\\Tooled.lnk"),
                     link(bin + "tool.exe", "", "<null>", -1, 7, commonDesk + "Tooled.lnk"),
                     link(bin + "tool.exe", "", "<null>", -1, 7, bin + "Tooled.lnk"),
                     url("http://h/", "<null>", -1, common + "Site.url"),
                     url("http://h/", "<null>", -1, commonDesk + "Site.url"),
                     homeLink(common, "SRV")}));
    EXPECT_EQ(fake::tree("C:\\Users\\u"), userBefore) << "nothing in the user's own folders";
}

TEST(Creation, RefusesAServerNameThatIsNoFolderName)
{
    // These are names that could not serve as one folder below the base: dot names, names with a
    // separator or drive prefix, device names in either case, with an extension or a trailing
    // space, and names ending in a dot or space, which Windows drops.
    for (const char* name : {".", "..", "a\\b", "a/b", "C:x", " . ", "AUX", "com1", "nul.txt",
                             "LPT1 ", "SRV ", "SRV."}) {
        install("[URL]\nu|L.url|\n", name);
        EXPECT_EQ(runWords({"m.exe"}), 1) << name;
        std::string text = std::string("Nom de serveur invalide : <") + name + ">\n";
        EXPECT_EQ(fake::err, text);
        // The box shows the same text without the final newline, so one character is cut.
        EXPECT_EQ(fake::boxes, Calls{text.substr(0, text.size() - 1)});
        EXPECT_TRUE(fake::calls.empty());
        // Looking for Korvex, and not just for a folder below it, shows that the name is refused
        // before the first folder is made.
        EXPECT_EQ(fake::dirs.count(fake::programs + "\\Korvex"), 0u) << "nothing is created";
    }
}

// setUp runs after install and breaks one thing in the fake system. boxes is given separately from
// err because the folder messages keep their final newline in the box, while others, such as the
// library ones, lose it.
struct FailureCase {
    const char* name;
    std::function<void()> setUp;
    int code;
    std::string err;
    std::vector<std::string> boxes;
    std::vector<std::string> calls;
    // This is about kMenu, the user's own menu folder. The cases run with -a set it to false,
    // since their folder lies below the common Programs folder.
    bool menuMade = true;  // menuFolder is made before the list is looked at
    bool allUsers = false;  // run with -a
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

// Sub stands between two plain entries. When it cannot be made, A.lnk is already recorded, and the
// absence of C.lnk and of the home-folder shortcut shows that the pass stopped there.
const std::string list = "[SHORTCUT]\nprog.exe|A.lnk|\nprog.exe|B.lnk|Sub|\nprog.exe|C.lnk|\n";
const std::string stat = "Impossible de charger le fichier shortcut.conf (stat)\n";
const std::string fopen_ = "Impossible de charger le fichier shortcut.conf (fopen)\n";
const std::string missing = "Le fichier shortcut.conf n'existe pas\n";
// 255 characters is the longest field that is accepted, so this name gets past the field check and
// fails only as part of a path. The fake createDirectory has no failure preset for it, so the 206
// expected below comes from the code under test.
const std::string longSub(255, 's');

// The case's installation and failure, then a run with -a when the case
// asks for it and with -q when quiet; returns the exit code.
int runFailure(const FailureCase& c, bool quiet)
{
    install(list);
    c.setUp();
    std::vector<std::string> words{"m.exe"};
    if (c.allUsers)
        words.push_back("-a");
    if (quiet)
        words.push_back("-q");
    // A named object, so that the argv storage it holds lasts until runMaker returns.
    Words w(words);
    return runMaker(w.argc(), w.argv.data());
}

TEST_P(Failure, ReportsAndEndsThePass)
{
    const FailureCase& c = GetParam();
    EXPECT_EQ(runFailure(c, false), c.code);
    EXPECT_EQ(fake::err, c.err);
    EXPECT_EQ(fake::boxes, c.boxes);
    // Shortcuts written before the failure stay. An undo would show up here as a recorded delete
    // or rmdir.
    EXPECT_EQ(fake::calls, c.calls);
    EXPECT_EQ(fake::dirs.count(kMenu), c.menuMade ? 1u : 0u);
}

TEST_P(Failure, QuietKeepsTheTextAndTheCodeWithoutABox)
{
    const FailureCase& c = GetParam();
    EXPECT_EQ(runFailure(c, true), c.code);
    EXPECT_EQ(fake::err, c.err);
    EXPECT_EQ(fake::boxes, Calls{});
    // The text must not move to standard output when the box is suppressed.
    EXPECT_EQ(fake::out, "");
    EXPECT_EQ(fake::calls, c.calls);
}

// The exit code tells which step failed: 1 when the list cannot be examined, 2 when it cannot be
// opened, and the system's own code, such as 5 or 82, when a folder cannot be made. The "n'existe
// pas" line is added only for a file that is not there: ListGoneBeforeOpen presets code 2 and gets
// it, ListNotOpened presets 32 and does not. Examining and opening have separate failure maps, so
// a list can pass the first and fail the second.
INSTANTIATE_TEST_SUITE_P(
    Table, Failure,
    ::testing::Values(
        FailureCase{"ListMissing", [] { fake::files.erase("shortcut.conf"); }, 1, stat + missing,
                    {stat + missing}, {}},
        FailureCase{"ListNotExamined", [] { fake::statFailures["shortcut.conf"] = 5; }, 1, stat,
                    {stat}, {}},
        FailureCase{"ListNotOpened", [] { fake::openFailures["shortcut.conf"] = 32; }, 2, fopen_,
                    {fopen_}, {}},
        FailureCase{"ListGoneBeforeOpen", [] { fake::openFailures["shortcut.conf"] = 2; }, 2,
                    fopen_ + missing, {fopen_ + missing}, {}},
        FailureCase{"NoLibrary", [] { fake::library = fake::MISSING; }, 1,
                    "Impossible de charger la DLL\n", {"Impossible de charger la DLL"}, {}},
        FailureCase{"NoCreateShortcut", [] { fake::library = fake::NO_SHORTCUT; }, 1,
                    "Erreur de chargement de la fonction CreateShortcut\n",
                    {"Erreur de chargement de la fonction CreateShortcut"}, {}},
        FailureCase{"NoCreateUrlShortcut", [] { fake::library = fake::NO_URL; }, 1,
                    "Erreur de chargement de la fonction CreateUrlShortcut\n",
                    {"Erreur de chargement de la fonction CreateUrlShortcut"}, {}},
        FailureCase{"BaseFolder", [] { fake::dirFailures[fake::programs + "\\Korvex"] = 5; }, 5,
                    "Cannot create directory <C:\\Users\\u\\Start Menu\\Programs\\Korvex\\> (ERRCODE 5). Exiting.\n",
                    {"Cannot create directory <C:\\Users\\u\\Start Menu\\Programs\\Korvex\\> (ERRCODE 5). Exiting.\n"},
                    {}, false},
        FailureCase{"SubfolderMidList", [] { fake::dirFailures[menu + "Sub"] = 82; }, 82,
                    "Cannot create directory <" + menu + "Sub\\> (ERRCODE 82). Exiting.\n",
                    {"Cannot create directory <" + menu + "Sub\\> (ERRCODE 82). Exiting.\n"},
                    {link(bin + "prog.exe", "", "<null>", -1, 7, menu + "A.lnk")}},
        FailureCase{"SubfolderPathTooLong",
                    [] { fake::files["shortcut.conf"] = "[URL]\nu|L.url|" + longSub + "|\n"; }, 206,
                    "Cannot create directory <" + menu + longSub + "\\> (ERRCODE 206). Exiting.\n",
                    {"Cannot create directory <" + menu + longSub + "\\> (ERRCODE 206). Exiting.\n"},
                    {}},
        FailureCase{"NoProgramsFolder", [] { fake::programs = ""; }, 1,
                    "Impossible de trouver le dossier Programmes\n",
                    {"Impossible de trouver le dossier Programmes"}, {}, false},
        FailureCase{"NoDesktopFolder", [] { fake::desktop = ""; }, 1,
                    "Impossible de trouver le dossier du Bureau\n",
                    {"Impossible de trouver le dossier du Bureau"}, {}},
        // Without administrator rights every user's folders cannot be written.
        FailureCase{"EveryUsersBaseFolder",
                    [] { fake::dirFailures[fake::commonPrograms + "\\Korvex"] = 5; }, 5,
                    "Cannot create directory <C:\\ProgramData\\Start Menu\\Programs\\Korvex\\> (ERRCODE 5). Exiting.\n",
                    {"Cannot create directory <C:\\ProgramData\\Start Menu\\Programs\\Korvex\\> (ERRCODE 5). Exiting.\n"},
                    {}, false, true},
        FailureCase{"NoEveryUsersDesktop", [] { fake::commonDesktop = ""; }, 1,
                    "Impossible de trouver le dossier du Bureau\n",
                    {"Impossible de trouver le dossier du Bureau"}, {}, false, true}),
    ByName());

TEST(Creation, ReleasesTheLibraryWhenAFunctionIsMissing)
{
    install(list);
    // With NO_URL the library itself loads and only the lookup of the second function fails, so
    // libraryLoaded stays true unless that way out releases it.
    fake::library = fake::NO_URL;
    runWords({"m.exe"});
    EXPECT_FALSE(fake::libraryLoaded);
}

TEST(Creation, EveryWayOutClosesTheListAndReleasesTheLibrary)
{
    // The mid-list case matters most: A.lnk has been written by then, so the list is open and the
    // library is loaded when the run gives up.
    struct {
        const char* name;
        std::function<void()> setUp;
        int code;
    } cases[] = {
        {"done", [] {}, 0},
        {"no library", [] { fake::library = fake::MISSING; }, 1},
        {"no CreateShortcut", [] { fake::library = fake::NO_SHORTCUT; }, 1},
        {"no CreateUrlShortcut", [] { fake::library = fake::NO_URL; }, 1},
        {"subfolder not made mid-list", [] { fake::dirFailures[menu + "Sub"] = 82; }, 82},
        {"list locked", [] { fake::openFailures["shortcut.conf"] = 32; }, 2},
        {"no desktop folder", [] { fake::desktop = ""; }, 1},
    };
    for (const auto& k : cases) {
        // Each round starts from a reset, which puts openFiles and libraryLoaded back, so one case
        // cannot spoil the count of the next.
        install(list);
        k.setUp();
        EXPECT_EQ(runWords({"m.exe"}), k.code) << k.name;
        // The count goes up when the fake system opens a stream and down in its close callback, so
        // 0 means that what was opened has been closed.
        EXPECT_EQ(fake::openFiles, 0) << k.name;
        EXPECT_FALSE(fake::libraryLoaded) << k.name;
    }
}

// Names that would leave their folder, and fields and paths over the limits,
// are passed over with a line on standard error; the pass goes on.
struct SkipCase {
    const char* name;
    std::string line;
    std::string err;  // start of the standard-error text, "" for none
    bool written;     // whether the entry's shortcut is written
};

class Skip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(Skip, PassesOverTheEntry)
{
    const SkipCase& c = GetParam();
    // Next.lnk follows the tested line, so its call proves that the pass went on.
    install("[SHORTCUT]\n" + c.line + "\nprog.exe|Next.lnk|\n");
    EXPECT_EQ(runWords({"m.exe"}), 0);
    // Only the start of the message is compared. An empty c.err would match any text, so the next
    // check requires that both are empty or neither is.
    EXPECT_EQ(fake::err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(fake::err.empty(), c.err.empty()) << fake::err;
    // ASSERT ends the test here because the next check indexes the vector. Three calls are the
    // entry, Next.lnk and the home-folder shortcut; a skipped entry leaves two.
    ASSERT_EQ(fake::calls.size(), c.written ? 3u : 2u);
    EXPECT_EQ(fake::calls[c.written ? 1 : 0],
              link(bin + "prog.exe", "", "<null>", -1, 7, menu + "Next.lnk"));
    // From the menu folder, ..\..\Out leads to Programs\Out, while the rooted and drive forms lead
    // to C:\Out.
    EXPECT_EQ(fake::tree(fake::programs + "\\Out").size() + fake::tree("C:\\Out").size(), 0u);
}

// The literals are split because a hex escape takes in every hex digit that follows, and the
// letter e is one. In tooLong the escapes are followed by r and by a space, so no split is needed.
const std::string ignored = "Entr\xe9" "e ignor\xe9" "e (";
const std::string tooLong = "Chemin de plus de 259 caract\xe8res ignor\xe9 : ";

// The last four cases pin both limits from either side. The run of a's sits in the icon field: 255
// characters are accepted, 256 make the entry be passed over. menu has 42 characters, so Path259
// takes 213 n's: 42 + 213 + 4 for ".lnk" is 259. One more n gives 260, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Skip,
    ::testing::Values(
        SkipCase{"LinkNameUp", "prog.exe|..\\Out.lnk|", ignored + "nom de raccourci hors", false},
        SkipCase{"LinkNameWithSlash", "prog.exe|a/Out.lnk|", ignored + "nom de raccourci hors", false},
        SkipCase{"LinkNameDrive", "prog.exe|C:\\Out.lnk|", ignored + "nom de raccourci hors", false},
        SkipCase{"LinkNameDots", "prog.exe|...|", ignored + "nom de raccourci hors", false},
        SkipCase{"SubfolderUp", "prog.exe|x.lnk|..\\..\\Out|", ignored + "sous-dossier", false},
        SkipCase{"SubfolderRooted", "prog.exe|x.lnk|\\Out|", ignored + "sous-dossier", false},
        SkipCase{"SubfolderDrive", "prog.exe|x.lnk|C:\\Out|", ignored + "sous-dossier", false},
        SkipCase{"Field255", "prog.exe|x.lnk|||||" + std::string(255, 'a') + "|", "", true},
        SkipCase{"Field256", "prog.exe|x.lnk|||||" + std::string(256, 'a') + "|",
                 ignored + "champ de plus de 255 caract\xe8res) : prog.exe|x.lnk|", false},
        SkipCase{"Path259", "prog.exe|" + std::string(255 - menu.size(), 'n') + ".lnk|", "", true},
        SkipCase{"Path260", "prog.exe|" + std::string(256 - menu.size(), 'n') + ".lnk|",
                 tooLong + menu + "nnn", false}),
    ByName());

TEST(Creation, TooLongDesktopCopyAloneIsPassedOver)
{
    // 230 characters fit the desktop folder and binDir, not menuFolder.
    std::string name = std::string(226, 'n') + ".url";
    // Both flags are set, so three copies are wanted. The menu path would have 42 + 230 = 272
    // characters, above 259, and only that copy is dropped: the path limit applies to each copy,
    // not to the entry.
    install("[URL]\nu|" + name + "||1|1\n");
    EXPECT_EQ(runWords({"m.exe"}), 0);
    EXPECT_EQ(fake::calls, (Calls{url("u", "<null>", -1, desk + name), url("u", "<null>", -1, bin + name),
                                  homeLink(menu, "SRV")}));
    EXPECT_EQ(fake::err, tooLong + menu + name + "\n");
}

}  // namespace

namespace {

TEST(Creation, UnusedFieldsOfAUrlEntryHaveNoLimit)
{
    // The long texts stand in the argument and show fields, which an internet shortcut does not
    // use. The icon index 3 lies between them and must still be read, so the first long field has
    // to be skipped whole and not cut at 255.
    install("[URL]\nu|L.url||0|0|" + std::string(300, 'a') + "|3|" + std::string(300, 'b') + "\n");
    EXPECT_EQ(runWords({"m.exe"}), 0);
    EXPECT_EQ(fake::calls, (Calls{url("u", icon, 3, menu + "L.url"), homeLink(menu, "SRV")}));
    EXPECT_EQ(fake::err, "");
}

}  // namespace

namespace {

// A link name is a shortcut's name: .lnk in [SHORTCUT], .url in [URL], in any
// case. Any other name is passed over by both passes, and a user's file of
// that name stays as it was.
struct NameCase {
    const char* name;
    std::string list;
    // The name exactly as it stands in list; it locates the desktop file and ends the expected
    // message.
    std::string linkName;
    const char* refusal;  // the reason on standard error, null when the name is taken
};

class LinkName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LinkName, IsAShortcutsNameInBothPasses)
{
    const NameCase& c = GetParam();
    install(c.list);
    std::string onDesk = desk + c.linkName;
    // The user's file is placed only for refused names. At an accepted name's place it would block
    // the save, as the Occupied cases show.
    if (c.refusal)
        fake::addFile(onDesk, "the user's");
    std::string err = c.refusal ? ignored + c.refusal + ") : " + c.linkName + "\n" : "";

    EXPECT_EQ(runWords({"m.exe"}), 0);
    EXPECT_EQ(fake::err, err);
    EXPECT_EQ(fake::calls.size(), c.refusal ? 1u : 3u) << "menu, desktop and the home-folder link";
    // The fake system is kept between the two runs, so the removal works on what the creation
    // left. Only err is cleared, because it accumulates.
    fake::err.clear();
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    EXPECT_EQ(fake::err, err);
    if (c.refusal) {
        // The index operator yields an empty text for a file that is gone, so this catches a
        // deletion as well as a change.
        EXPECT_EQ(fake::files[onDesk], "the user's");
    } else {
        EXPECT_EQ(fake::files.count(onDesk), 0u);
    }
    // The menu folder goes in both cases: a refused entry must not keep the removal from clearing
    // it.
    EXPECT_EQ(fake::dirs.count(kMenu), 0u);
}

// The desktop flag is set and the bin flag is not, so an accepted name gives a menu and a desktop
// copy, and with the home-folder shortcut three calls.
NameCase program(const char* name, const std::string& linkName, const char* refusal = nullptr)
{
    return {name, "[SHORTCUT]\nprog.exe|" + linkName + "||1\n", linkName, refusal};
}

NameCase site(const char* name, const std::string& linkName, const char* refusal = nullptr)
{
    return {name, "[URL]\nhttp://h/|" + linkName + "||1\n", linkName, refusal};
}

const char* const noLnk = "nom de raccourci sans .lnk";
const char* const noUrl = "nom de raccourci sans .url";
const char* const outside = "nom de raccourci hors de son dossier";

// The extension is matched in any case but must be the very end of the name, so "Console.lnk." and
// Site.url.txt are refused, while a bare .lnk is taken. A device name is refused even with the
// right extension and with a space before it, as in "LPT1 .lnk". It must be the whole name before
// the extension, so "My AUX.lnk" is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkName,
    ::testing::Values(program("Lnk", "Console.lnk"), program("LnkInCapitals", "Console.LNK"),
                      program("TwoDots", "Tessaron 2.0.lnk"), program("ExtensionAlone", ".lnk"),
                      site("Url", "Site.url"), site("UrlInMixedCase", "Site.Url"),
                      program("UrlInShortcuts", "Site.url", noLnk),
                      site("LnkInUrls", "Console.lnk", noUrl),
                      site("Spreadsheet", "Budget.xlsx", noUrl),
                      program("NoExtension", "Console", noLnk),
                      program("TrailingDot", "Console.lnk.", noLnk),
                      program("TrailingSpace", "Console.lnk ", noLnk),
                      site("ExtensionInside", "Site.url.txt", noUrl),
                      program("DeviceAux", "AUX.lnk", outside), site("DeviceCom1", "COM1.url", outside),
                      program("DeviceInLowerCase", "nul.LNK", outside),
                      program("DeviceWithASpace", "LPT1 .lnk", outside),
                      site("DeviceConsoleInput", "CONIN$.url", outside),
                      program("DeviceNameInside", "My AUX.lnk")),
    ByName());

// A subfolder that the removal could not find again, or that names a
// device, is passed over by both passes: nothing is made, so nothing stays.
struct SubfolderCase {
    const char* name;
    const char* subfolder;
};

class Subfolder : public ::testing::TestWithParam<SubfolderCase> {};

TEST_P(Subfolder, IsPassedOverByBothPasses)
{
    const char* sub = GetParam().subfolder;
    // In.lnk also asks for a desktop copy. Its absence from the calls shows that a bad subfolder
    // drops the whole entry, not just the menu copy.
    install(std::string("[SHORTCUT]\nprog.exe|In.lnk|") + sub + "|1\nprog.exe|Next.lnk|\n");
    std::string err = ignored + "sous-dossier hors du dossier du menu) : " + sub + "\n";
    EXPECT_EQ(runWords({"m.exe"}), 0);
    EXPECT_EQ(fake::err, err);
    EXPECT_EQ(fake::calls, (Calls{link(bin + "prog.exe", "", "<null>", -1, 7, menu + "Next.lnk"),
                                  homeLink(menu, "SRV")}));
    fake::err.clear();
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    EXPECT_EQ(fake::err, err);
    // tree lists the folder itself too, so an empty result means that kMenu is gone along with
    // everything below it.
    EXPECT_EQ(fake::tree(kMenu), Calls{});
}

// Windows drops trailing dots and spaces, so a folder asked for as "Tools " would come out as
// Tools. Every level counts: "Tools \Deeper" fails on its first part, "Tools\com1.x" on its last.
INSTANTIATE_TEST_SUITE_P(
    Table, Subfolder,
    ::testing::Values(SubfolderCase{"TrailingSpace", "Tools "}, SubfolderCase{"TrailingDot", "Tools."},
                      SubfolderCase{"TrailingSpaceInside", "Tools \\Deeper"},
                      SubfolderCase{"TrailingDotsAndSpaces", "Tools. ."},
                      SubfolderCase{"Device", "AUX"}, SubfolderCase{"DeviceBelow", "Tools\\com1.x"},
                      SubfolderCase{"DeviceWithASpace", "LPT1 "}),
    ByName());

// An existing file at a shortcut's place is written over only when it is a
// shortcut file of that kind; anything else makes that one save fail, as a
// save that the library fails does: silently, and the pass goes on.
struct PlaceCase {
    const char* name;
    std::function<void()> setUp;
    Calls calls;
};

class Occupied : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Occupied, PlaceKeepsWhatIsNoShortcut)
{
    install("[URL]\nhttp://h/|Site.url||1|1\n");
    // The menu folder exists before the run, so creating it reports SYSTEM_ALREADY_EXISTS, which
    // must not end the pass.
    fake::addDir(kMenu);
    GetParam().setUp();
    auto before = fake::files;
    EXPECT_EQ(runWords({"m.exe"}), 0);
    EXPECT_EQ(fake::calls, GetParam().calls);
    EXPECT_EQ(fake::err, "");
    for (const auto& f : before) {
        // Files holding shortcut content are left out, since those may be written over. A shell
        // link at a .url place is covered by the expected calls instead.
        if (f.second != fake::linkContent && f.second != fake::urlContent) {
            EXPECT_EQ(fake::files[f.first], f.second) << f.first << " is written over";
        }
    }
    // The kind of place has to be asked before any content is read, so a link or a device must not
    // appear among the opened paths.
    for (const auto& path : fake::opened)
        EXPECT_EQ(fake::links.count(path) + fake::devices.count(path), 0u) << path << " is opened";
}

// The four calls of an undisturbed run, in order. Each blocked case below leaves out just the one
// whose place is taken.
const std::string siteMenu = url("http://h/", "<null>", -1, menu + "Site.url");
const std::string siteDesk = url("http://h/", "<null>", -1, desk + "Site.url");
const std::string siteBin = url("http://h/", "<null>", -1, bin + "Site.url");
const std::string srvLink = homeLink(menu, "SRV");

INSTANTIATE_TEST_SUITE_P(
    Table, Occupied,
    ::testing::Values(
        PlaceCase{"Free", [] {}, {siteMenu, siteDesk, siteBin, srvLink}},
        PlaceCase{"OwnShortcutWrittenOver", [] { fake::addFile(desk + "Site.url", fake::urlContent); },
                  {siteMenu, siteDesk, siteBin, srvLink}},
        PlaceCase{"UsersFileOnTheDesktop", [] { fake::addFile(desk + "Site.url", "budget"); },
                  {siteMenu, siteBin, srvLink}},
        PlaceCase{"ShellLinkAtAnInternetShortcutsPlace",
                  [] { fake::addFile(desk + "Site.url", fake::linkContent); },
                  {siteMenu, siteBin, srvLink}},
        PlaceCase{"FolderInTheMenu", [] { fake::addDir(menu + "Site.url"); },
                  {siteDesk, siteBin, srvLink}},
        PlaceCase{"UnreadableInBin",
                  [] {
                      // The content is of the right kind and only the open fails, so a file whose
                      // kind cannot be read counts as taken.
                      fake::addFile(bin + "Site.url", fake::urlContent);
                      fake::openFailures[bin + "Site.url"] = 32;
                  },
                  {siteMenu, siteDesk, srvLink}},
        PlaceCase{"SymbolicLinkOnTheDesktop",
                  [] {
                      // The path is both a file with the right content and a link, so the refusal
                      // rests on the link alone.
                      fake::addFile(desk + "Site.url", fake::urlContent);
                      fake::links.insert(desk + "Site.url");
                  },
                  {siteMenu, siteBin, srvLink}},
        PlaceCase{"DeviceInBin", [] { fake::devices.insert(bin + "Site.url"); },
                  {siteMenu, siteDesk, srvLink}},
        PlaceCase{"UsersFileAtTheHomeFolderLinksPlace",
                  [] { fake::addFile(menu + "SRV.lnk", "the user's"); },
                  {siteMenu, siteDesk, siteBin}}),
    ByName());

}  // namespace
