// The removal pass and removeTree against the recording stand-in of Windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "maker_test_util.h"
#include "remove_pass.h"

namespace {

using Calls = std::vector<std::string>;

const std::string menu = kMenu;
const std::string desk = kDesk;
const std::string base = "C:\\Users\\u\\Start Menu\\Programs\\Korvex";

// What a creation pass left: the menu folder with a subfolder, desktop and
// bin copies, and a neighbour installation in the same base folder.
void installed(const std::string& list, const std::string& server = "SRV")
{
    fake::reset();
    fake::addFile(kConf, "wrapper.ntservice.name=" + server + "\n");
    fake::addFile("shortcut.conf", list);
    fake::addFile(menu + "\\Plain");
    fake::addFile(menu + "\\Tools\\Tooled");
    fake::addFile(menu + "\\SRV.lnk");
    fake::addFile(base + "\\OTHER\\Other");
    for (const char* name : {"Tooled", "Site", "Shell", "b", "Empty", "Kept", "Unrelated"})
        fake::addFile(desk + name);
    fake::addFile(std::string(kBin) + "Tooled");
}

Calls deletions(const std::string& folder)
{
    Calls found;
    for (const auto& call : fake::calls)
        if (call.rfind("delete " + folder, 0) == 0)
            found.push_back(call.substr(7));
    return found;
}

const std::string list = "[SHORTCUT]\n"
                         "tool.exe|Tooled|Tools|1|1\n"
                         "cmd.exe|Shell||1|1\n"
                         "|Empty||1\n"
                         "a|b|1\n"
                         "prog.exe|Kept||0|1\n"
                         "# x|Unrelated||1\n"
                         "[URL]\n"
                         "http://h/|Site||1\n";

TEST(Removal, DeletesTheMarkedDesktopCopiesAndTheMenuFolder)
{
    installed(list);
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    EXPECT_EQ(deletions(desk),
              (Calls{desk + "Tooled", desk + "Shell", desk + "Empty", desk + "b", desk + "Site"}));
    EXPECT_EQ(fake::tree(menu), Calls{});
    EXPECT_EQ(fake::tree(base + "\\OTHER").size(), 2u) << "the neighbour stays";
    EXPECT_EQ(fake::dirs.count(base), 1u);
    EXPECT_EQ(fake::files.count(std::string(kBin) + "Tooled"), 1u);
    EXPECT_EQ(fake::files.count(desk + "Kept") + fake::files.count(desk + "Unrelated"), 2u);
    EXPECT_EQ(fake::err, "");
    EXPECT_TRUE(fake::boxes.empty());
}

TEST(Removal, SecondRunEndsWith1)
{
    installed(list);
    runWords({"m.exe", "-d"});
    fake::calls.clear();
    EXPECT_EQ(runWords({"m.exe", "-d"}), 1);
    EXPECT_EQ(fake::calls.back(), "rmdir " + menu);
    EXPECT_EQ(fake::err, "");
}

TEST(Removal, MissingListStillRemovesTheFolder)
{
    installed(list);
    EXPECT_EQ(runWords({"m.exe", "-d", "-c", "none.conf"}), 0);
    EXPECT_EQ(fake::err,
              "Impossible de charger le fichier none.conf (stat)\nLe fichier none.conf n'existe pas\n");
    EXPECT_EQ(deletions(desk), Calls{});
    EXPECT_EQ(fake::tree(menu), Calls{});
    EXPECT_TRUE(fake::boxes.empty());
}

TEST(Removal, UnopenableListStillRemovesTheFolder)
{
    installed(list);
    fake::openFailures["shortcut.conf"] = 32;
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    EXPECT_EQ(fake::err, "Impossible de charger le fichier shortcut.conf (fopen)\n");
    EXPECT_EQ(deletions(desk), Calls{});
}

TEST(Removal, TessaronFolderSitsInPrograms)
{
    installed("");
    fake::addFile(fake::programs + "\\TESSARON\\TESSARON.lnk");
    EXPECT_EQ(runWords({"m.exe", "-d", "-p", "tessaron", "-n", "TESSARON"}), 0);
    EXPECT_EQ(fake::tree(fake::programs + "\\TESSARON"), Calls{});
    EXPECT_EQ(fake::tree(menu).size(), 5u) << "the korvex layout's folder stays";
    EXPECT_EQ(fake::dirs.count(fake::programs), 1u);
}

TEST(Removal, AllUsersTakesFromEveryUsersMenuAndDesktop)
{
    installed(list);
    std::string common = fake::commonPrograms + "\\Korvex\\SRV";
    fake::addFile(common + "\\Tools\\Tooled");
    fake::addFile(common + "\\SRV.lnk");
    fake::addFile(fake::commonDesktop + "\\Site");
    fake::addFile(fake::commonDesktop + "\\Kept");
    auto userBefore = fake::tree("C:\\Users\\u");
    EXPECT_EQ(runWords({"m.exe", "-a", "-d"}), 0);
    EXPECT_EQ(fake::tree(common), Calls{});
    EXPECT_EQ(fake::tree(fake::commonDesktop),
              (Calls{"d " + fake::commonDesktop, "f " + fake::commonDesktop + "\\Kept"}));
    EXPECT_EQ(fake::tree("C:\\Users\\u"), userBefore) << "the user's own folders stay";
}

// Names with no installation folder of their own delete nothing at all.
struct NameCase {
    const char* name;
    const char* conf;  // wrapper.conf, null for none
    const char* err;
};

class UnsafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnsafeName, DeletesNothing)
{
    installed(list);
    fake::files.erase(kConf);
    if (GetParam().conf)
        fake::addFile(kConf, GetParam().conf);
    auto before = fake::tree("C:\\");
    EXPECT_EQ(runWords({"m.exe", "-d"}), 1);
    EXPECT_EQ(fake::err, GetParam().err);
    EXPECT_EQ(fake::calls, Calls{});
    EXPECT_EQ(fake::tree("C:\\"), before);
}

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
                 "Nom de serveur invalide : <C:>, rien n'est supprim\xe9\n"}),
    ByName());

TEST(Removal, LinkNamesOutsideTheDesktopAreNotDeleted)
{
    installed("[URL]\nu|..\\Tooled||1\nu|C:\\Korvex\\bin\\Tooled||1\nu|Site||1\n");
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    EXPECT_EQ(deletions(desk), Calls{desk + "Site"});
    EXPECT_EQ(deletions(kBin), Calls{});
    EXPECT_EQ(deletions("C:\\Users\\u\\Tooled"), Calls{});
    EXPECT_NE(fake::err.find("nom de raccourci hors de son dossier) : ..\\Tooled\n"), std::string::npos);
    EXPECT_NE(fake::err.find(") : C:\\Korvex\\bin\\Tooled\n"), std::string::npos);
}

TEST(RemoveTree, UndeletableFileKeepsItsFolders)
{
    fake::reset();
    fake::addFile("C:\\m\\a\\locked");
    fake::addFile("C:\\m\\a\\free");
    fake::addFile("C:\\m\\b\\free");
    fake::addFile("C:\\m\\top");
    fake::locked.insert("C:\\m\\a\\locked");
    EXPECT_EQ(removeTree("C:\\m"), 1);
    EXPECT_EQ(fake::tree("C:\\m"), (Calls{"d C:\\m", "d C:\\m\\a", "f C:\\m\\a\\locked"}));
}

TEST(RemoveTree, GoesDepthFirst)
{
    fake::reset();
    fake::addFile("C:\\m\\a\\f");
    EXPECT_EQ(removeTree("C:\\m"), 0);
    EXPECT_EQ(fake::calls, (Calls{"delete C:\\m\\a\\f", "rmdir C:\\m\\a", "rmdir C:\\m"}));
}

TEST(RemoveTree, JunctionIsRemovedNotWalked)
{
    fake::reset();
    fake::addFile("C:\\m\\link\\elsewhere.txt");
    fake::links.insert("C:\\m\\link");
    EXPECT_EQ(removeTree("C:\\m"), 0);
    EXPECT_EQ(fake::calls, (Calls{"rmdir C:\\m\\link", "rmdir C:\\m"}));
}

TEST(RemoveTree, MissingFolderIs1)
{
    fake::reset();
    EXPECT_EQ(removeTree("C:\\none"), 1);
}

}  // namespace

namespace {

TEST(Removal, ReadsOnlyTheLimitsOfFields2And4)
{
    installed("[SHORTCUT]\n" + std::string(300, 't') + "|Site|" + std::string(300, 's') + "|1\n"
              "x|" + std::string(256, 'n') + "||1\n");
    EXPECT_EQ(runWords({"m.exe", "-d"}), 0);
    EXPECT_EQ(deletions(desk), Calls{desk + "Site"});
    EXPECT_EQ(fake::err.rfind("Entr\xe9" "e ignor\xe9" "e (champ de plus de 255 caract\xe8res) : x|", 0), 0u);
}

}  // namespace
