// Folders that are never the maker's: the shell's special folders and
// links, as the menu folder, its base or an entry's subfolder.
#include <gtest/gtest.h>

#include <functional>

#include "foreign_folders.h"
#include "maker_test_util.h"

namespace {

using Calls = std::vector<std::string>;

// fake::reset()'s Programs folders, the user's and every user's.
const std::string programs = "C:\\Users\\u\\Start Menu\\Programs";
const std::string common = "C:\\ProgramData\\Start Menu\\Programs";
const std::string startup = programs + "\\StartUp";

void install(const std::string& list, const std::string& server = "SRV")
{
    fake::reset();
    fake::addFile(kConf, "wrapper.ntservice.name=" + server + "\n");
    fake::addFile(std::string(kBin) + "prog.exe");
    fake::addFile("shortcut.conf", list);
}

std::string refused(const std::string& folder, const char* tail = "")
{
    return "Dossier sp\xe9" "cial de Windows refus\xe9 comme dossier du menu : <" + folder + ">" +
           tail + "\n";
}

TEST(ShellFolders, HoldsEverySpecialFolderInAnyCase)
{
    fake::reset();
    fake::shellFolders[0x3D] = "C:\\Last\\";
    ShellFolders shell;
    EXPECT_TRUE(shell.holds((fake::programs + "\\StartUp").c_str()));
    EXPECT_TRUE(shell.holds((fake::programs + "\\startup\\").c_str()));
    EXPECT_TRUE(shell.holds((fake::commonPrograms + "\\Administrative Tools").c_str()));
    EXPECT_TRUE(shell.holds(fake::desktop.c_str()));
    EXPECT_TRUE(shell.holds("C:\\Last"));
    EXPECT_FALSE(shell.holds((fake::programs + "\\StartUp2").c_str()));
    EXPECT_FALSE(shell.holds((fake::programs + "\\Start").c_str()));
    EXPECT_FALSE(shell.holds((fake::programs + "\\Korvex\\StartUp").c_str()));
}

// A server name that makes the menu folder a special folder: the StartUp
// folders would run the shortcuts at every logon, and a removal would take
// the shell's folder away. Neither pass touches anything.
struct ShellCase {
    const char* name;
    std::vector<std::string> words;  // after the program's name, before -d
    std::string folder;              // the special folder
};

class ShellFolderAsMenu : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellFolderAsMenu, IsRefusedByBothPasses)
{
    const ShellCase& c = GetParam();
    install("[SHORTCUT]\nprog.exe|Run.lnk||1\n[URL]\nhttp://h/|Site.url|\n");
    fake::addFile(c.folder + "\\Run.lnk", fake::linkContent);  // the user's, of a listed name
    fake::addFile(c.folder + "\\Site.url", fake::urlContent);
    fake::addFile(std::string(kDesk) + "Run.lnk", fake::linkContent);
    auto before = fake::tree("C:\\");
    std::vector<std::string> words{"m.exe"};
    words.insert(words.end(), c.words.begin(), c.words.end());

    Words create(words);
    EXPECT_EQ(runMaker(create.argc(), create.argv.data()), 1);
    EXPECT_EQ(fake::err, refused(c.folder));
    EXPECT_EQ(fake::boxes, Calls{refused(c.folder).substr(0, refused(c.folder).size() - 1)});
    EXPECT_EQ(fake::calls, Calls{});
    EXPECT_EQ(fake::tree("C:\\"), before);

    fake::err.clear();
    words.push_back("-d");
    Words remove(words);
    EXPECT_EQ(runMaker(remove.argc(), remove.argv.data()), 1);
    EXPECT_EQ(fake::err, refused(c.folder, ", rien n'est supprim\xe9"));
    EXPECT_EQ(fake::calls, Calls{});
    EXPECT_EQ(fake::tree("C:\\"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellFolderAsMenu,
    ::testing::Values(
        ShellCase{"StartUp", {"-p", "tessaron", "-n", "StartUp"}, startup},
        ShellCase{"StartUpInAnyCase", {"-p", "tessaron", "-n", "startup"}, programs + "\\startup"},
        ShellCase{"EveryUsersStartUp", {"-a", "-p", "tessaron", "-n", "StartUp"}, common + "\\StartUp"},
        ShellCase{"EveryUsersAdministrativeTools", {"-a", "-p", "tessaron", "-n", "Administrative Tools"},
                  common + "\\Administrative Tools"}),
    ByName());

TEST(ShellFolderAsMenu, KorvexLayoutPutsTheNameBelowItsBase)
{
    install("[URL]\nhttp://h/|Site.url|\n", "StartUp");
    EXPECT_EQ(runWords({"m.exe"}), 0);
    EXPECT_EQ(fake::files.count(fake::programs + "\\Korvex\\StartUp\\Site.url"), 1u);
    EXPECT_EQ(fake::tree(startup), Calls{});
}

// A subfolder that is a special folder is passed over by both passes, and
// stays with what it holds.
TEST(ShellFolderAsSubfolder, IsPassedOverByBothPasses)
{
    install("[SHORTCUT]\nprog.exe|Run.lnk|StartUp|\nprog.exe|Next.lnk|\n", "");
    std::string line = "Entr\xe9" "e ignor\xe9" "e (sous-dossier sp\xe9" "cial de Windows) : StartUp\n";
    EXPECT_EQ(runWords({"m.exe", "-p", "tessaron"}), 0);
    EXPECT_EQ(fake::err, line);
    EXPECT_EQ(fake::calls.size(), 1u) << "Next.lnk alone";
    EXPECT_EQ(fake::tree(startup), Calls{});

    // Redirected into the menu folder, where the removal looks.
    std::string docs = std::string(kMenu) + "\\Docs";
    install("[URL]\nhttp://h/|Site.url|Docs|\n");
    fake::shellFolders[5] = docs;
    fake::addFile(docs + "\\Site.url", fake::urlContent);
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0) << "nothing of the maker's stays";
    EXPECT_EQ(fake::err, "Entr\xe9" "e ignor\xe9" "e (sous-dossier sp\xe9" "cial de Windows) : Docs\n"
                         "Conserv\xe9 : " + docs + "\n");
    EXPECT_EQ(fake::calls, Calls{});
}

// A link at the menu folder or its base would lead the shortcuts into a
// folder of the user's: the creation writes nothing there, and the removal
// enters nothing, names the link and takes only the desktop copies.
struct LinkCase {
    const char* name;
    std::vector<std::string> words;
    std::string link;
};

class LinkedMenu : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedMenu, IsNeitherWrittenNorEntered)
{
    const LinkCase& c = GetParam();
    install("[SHORTCUT]\nprog.exe|Run.lnk|Tools|1\n[URL]\nhttp://h/|Site.url||1\n");
    std::string mine = "C:\\Users\\u\\Documents\\mine";
    fake::addFile(c.link + "\\SRV\\Tools\\Run.lnk", fake::linkContent);  // behind the link
    fake::addFile(c.link + "\\SRV\\Site.url", fake::urlContent);
    fake::addFile(c.link + "\\SRV\\SRV.lnk", fake::linkContent);
    fake::addFile(c.link + "\\Run.lnk", fake::linkContent);
    fake::addFile(c.link + "\\Site.url", fake::urlContent);
    fake::links.insert(c.link);
    std::vector<std::string> words{"m.exe"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto behind = fake::tree(c.link);

    Words create(words);
    std::string text = "Lien refus\xe9 comme dossier du menu : <" + c.link + ">\n";
    EXPECT_EQ(runMaker(create.argc(), create.argv.data()), 1);
    EXPECT_EQ(fake::err, text);
    EXPECT_EQ(fake::boxes, Calls{text.substr(0, text.size() - 1)});
    EXPECT_EQ(fake::calls, Calls{});
    EXPECT_EQ(fake::tree(c.link), behind);

    fake::addFile(std::string(kDesk) + "Run.lnk", fake::linkContent);
    fake::err.clear();
    words.push_back("-d");
    Words remove(words);
    EXPECT_EQ(runMaker(remove.argc(), remove.argv.data()), 1);
    EXPECT_EQ(fake::err, "Conserv\xe9 : " + c.link + "\n");
    EXPECT_EQ(fake::calls, (Calls{"delete " + std::string(kDesk) + "Run.lnk"}));
    EXPECT_EQ(fake::tree(c.link), behind);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkedMenu,
    ::testing::Values(LinkCase{"MenuFolder", {"-p", "tessaron"}, programs + "\\SRV"},
                      LinkCase{"KorvexBase", {}, programs + "\\Korvex"}),
    ByName());

TEST(LinkedMenu, MenuFolderBelowTheBase)
{
    install("[URL]\nhttp://h/|Site.url|\n");
    std::string linked = std::string(kMenu);
    fake::addFile(linked + "\\Site.url", fake::urlContent);
    fake::links.insert(linked);
    EXPECT_EQ(runWords({"m.exe"}), 1);
    EXPECT_EQ(fake::calls, Calls{});
    fake::err.clear();
    EXPECT_EQ(runWords({"m.exe", "-d"}), 1);
    EXPECT_EQ(fake::err, "Conserv\xe9 : " + linked + "\n");
    EXPECT_EQ(fake::calls, Calls{});
}

// A link on the way to an entry's subfolder: that entry is passed over at
// creation, and the rest of the list is made.
TEST(LinkedSubfolder, EntryIsPassedOverAtCreation)
{
    for (const char* sub : {"Tools", "Tools\\Deeper", "Tools/Deeper\\"}) {
        install(std::string("[SHORTCUT]\nprog.exe|Run.lnk|") + sub + "|\nprog.exe|Next.lnk|\n");
        std::string tools = std::string(kMenu) + "\\Tools";
        fake::addFile(tools + "\\Deeper\\notes.txt", "the user's");
        fake::links.insert(tools);
        auto behind = fake::tree(tools);
        EXPECT_EQ(runWords({"m.exe"}), 0) << sub;
        EXPECT_EQ(fake::err, std::string("Entr\xe9" "e ignor\xe9" "e (lien \xe0 la place du sous-dossier) : ") +
                                 sub + "\n");
        EXPECT_EQ(fake::calls.size(), 2u) << "Next.lnk and the home-folder link";
        EXPECT_EQ(fake::tree(tools), behind);
    }
}

}  // namespace
