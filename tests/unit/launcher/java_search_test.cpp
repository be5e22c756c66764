/*
 * Checks two steps in settling which Java the launcher runs: finding a bare name such as javaw in
 * a fixed order of folders, and placing a Java folder that may be relative. Every case describes a
 * machine through the global variables in fakes, calls findBareJava or placeJavaFolder, and
 * compares the result. The paths recorded in fakes::looked then show which files were asked about
 * and in what order. Because that state is shared, machine() comes first in a case, and a case's
 * own files or program path are set after it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "java_search.h"
#include "launcher_fakes.h"

namespace {

// The folders of a machine on which the launcher runs from C:\K\bin.
void machine(const char* path)
{
    // The reset also empties files and looked, so a caller that set its files before calling
    // machine() would lose them.
    fakes::reset();
    fakes::programPath = "C:\\K\\bin\\tessaron.exe";
    fakes::systemFolder = "C:\\WINDOWS\\system32";
    fakes::windowsFolder = "C:\\WINDOWS";
    fakes::searchPath = path;
}

// Gives the path found, or "" when there is none, so that a case can compare one string. It also
// checks that the returned flag and the buffer agree: success with an empty path, or failure with
// text left behind, fails the test.
std::string find(const char* name = "javaw")
{
    Buf found;
    bool ok = findBareJava(name, found);
    EXPECT_EQ(ok, !found.empty());
    return found.c_str();
}

TEST(BareJava, IsTakenFromTheFirstFolderThatHoldsIt)
{
    const char* own = "C:\\K\\bin\\javaw.exe";
    const char* system = "C:\\WINDOWS\\system32\\javaw.exe";
    const char* windows = "C:\\WINDOWS\\javaw.exe";
    const char* path1 = "C:\\jre\\bin\\javaw.exe";
    const char* path2 = "D:\\Java\\javaw.exe";
    // Each row drops the file that won the row before, so the next folder in the order has to win:
    // own, system, Windows, first PATH folder, last PATH folder, none.
    struct {
        const char* name;
        std::set<std::string> files;
        const char* found;  // "" when none
    } cases[] = {
        {"own folder first", {own, system, windows, path1, path2}, own},
        {"then the system folder", {system, windows, path1, path2}, system},
        {"then the Windows folder", {windows, path1, path2}, windows},
        {"then PATH, in its order", {path1, path2}, path1},
        {"PATH's last folder", {path2}, path2},
        {"none", {}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // One PATH folder ends in a backslash and the other does not, yet both expected paths have
        // exactly one before the file name.
        machine("C:\\jre\\bin;D:\\Java\\");
        fakes::files = k.files;
        EXPECT_EQ(find(), k.found);
    }
}

TEST(BareJava, AsksForEachFolderOnceInOrderAndStopsAtTheFile)
{
    // C:\b stands after the folder that holds the file. Its absence from the looked list shows
    // that the search ended at the hit.
    machine("C:\\a;C:\\jre\\bin;C:\\b");
    fakes::files = {"C:\\jre\\bin\\java.exe"};
    EXPECT_EQ(find("java"), "C:\\jre\\bin\\java.exe");
    EXPECT_EQ(fakes::looked, (std::vector<std::string>{"C:\\K\\bin\\java.exe", "C:\\WINDOWS\\system32\\java.exe",
                                                       "C:\\WINDOWS\\java.exe", "C:\\a\\java.exe",
                                                       "C:\\jre\\bin\\java.exe"}));
}

TEST(BareJava, NeverLooksInTheCurrentFolderOrDrive)
{
    // Each of these PATH folders is the current folder, one below it, or
    // the current drive's root: Windows would find a file there.
    machine(";.;bin;..\\jre;C:;C:jre;\\jre;\"C:\\quoted\";;\\\\;D:\\jre;");
    // The fully written D:\jre comes near the end of PATH, so the search has to pass over every
    // entry before it without asking about a file there. The quoted folder is passed over too.
    fakes::files = {"D:\\jre\\javaw.exe"};
    EXPECT_EQ(find(), "D:\\jre\\javaw.exe");
    EXPECT_EQ(fakes::looked, (std::vector<std::string>{"C:\\K\\bin\\javaw.exe", "C:\\WINDOWS\\system32\\javaw.exe",
                                                       "C:\\WINDOWS\\javaw.exe", "D:\\jre\\javaw.exe"}));
}

TEST(BareJava, FolderForms)
{
    struct {
        const char* name;
        const char* programPath;
        const char* path;
        const char* file;
    } cases[] = {
        {"a folder with its trailing backslash", "", "C:\\jre\\bin\\", "C:\\jre\\bin\\javaw.exe"},
        {"a drive's root", "", "E:\\", "E:\\javaw.exe"},
        {"a share", "", "\\\\server\\java", "\\\\server\\java\\javaw.exe"},
        {"a folder with a space", "", "C:\\Program Files\\Java\\bin", "C:\\Program Files\\Java\\bin\\javaw.exe"},
        {"forward slashes", "", "c:/jre", "c:/jre\\javaw.exe"},
        {"the launcher's own folder in forward slashes", "C:/K/bin/tessaron.exe", "", "C:/K/bin/javaw.exe"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        machine(k.path);
        // This replaces the path machine() has just set. Where it is empty, the launcher's own
        // folder drops out of the search and the file can come from PATH alone.
        fakes::programPath = k.programPath;
        fakes::files = {k.file};
        EXPECT_EQ(find(), k.file);
    }
}

TEST(BareJava, FoldersTheSystemDoesNotNameAreSkipped)
{
    machine("");
    fakes::programPath.clear();
    fakes::systemFolder.clear();
    fakes::windowsFolder.clear();
    // These are the paths that joining an empty folder to the name would give, with and without a
    // backslash. They exist here, so a search that failed to skip an empty folder would find one.
    fakes::files = {"javaw.exe", "\\javaw.exe"};
    EXPECT_EQ(find(), "");
    EXPECT_EQ(fakes::looked, std::vector<std::string>{});
}

TEST(JavaFolder, ARelativeOneIsTakenFromTheLaunchersOwnFolderNeverFromTheCurrentOne)
{
    struct {
        const char* name;
        const char* programPath;  // the launcher's executable
        const char* javaBinDir;   // as wrapper.java.command gives it
        const char* folder;       // placed; null: none is known
    } cases[] = {
        {"a drive's folder as written", "C:\\K\\bin\\tessaron.exe", "D:\\jdk\\bin\\", "D:\\jdk\\bin\\"},
        {"a share's folder as written", "C:\\K\\bin\\tessaron.exe", "\\\\srv\\java\\bin\\", "\\\\srv\\java\\bin\\"},
        {"forward slashes as written", "C:\\K\\bin\\tessaron.exe", "d:/jdk/bin/", "d:/jdk/bin/"},
        {"as written without a folder of the launcher's", "", "D:\\jdk\\bin\\", "D:\\jdk\\bin\\"},
        {"beside the installation", "C:\\K\\bin\\tessaron.exe", "..\\jre\\bin\\", "C:\\K\\bin\\..\\jre\\bin\\"},
        {"below bin", "C:\\K\\bin\\tessaron.exe", "jre\\bin\\", "C:\\K\\bin\\jre\\bin\\"},
        {"dot", "C:\\K\\bin\\tessaron.exe", ".\\", "C:\\K\\bin\\.\\"},
        {"forward slashes", "C:/K/bin/tessaron.exe", "../jre/bin/", "C:/K/bin/../jre/bin/"},
        {"a space in the launcher's folder", "C:\\Program Files\\K\\bin\\info.exe", "..\\jre\\bin\\",
         "C:\\Program Files\\K\\bin\\..\\jre\\bin\\"},
        {"an unexpanded variable", "C:\\K\\bin\\tessaron.exe", "%JAVA_HOME%\\bin\\",
         "C:\\K\\bin\\%JAVA_HOME%\\bin\\"},
        {"from the root of the launcher's drive", "C:\\K\\bin\\tessaron.exe", "\\jre\\bin\\", "C:\\jre\\bin\\"},
        {"from the root of the launcher's share", "\\\\srv\\apps\\K\\bin\\tessaron.exe", "\\jre\\bin\\",
         "\\\\srv\\apps\\jre\\bin\\"},
        {"on the launcher's drive", "C:\\K\\bin\\tessaron.exe", "c:..\\jre\\bin\\", "C:\\K\\bin\\..\\jre\\bin\\"},
        {"on another drive", "C:\\K\\bin\\tessaron.exe", "D:jre\\bin\\", nullptr},
        {"on a drive, the launcher on a share", "\\\\srv\\apps\\K\\bin\\tessaron.exe", "C:jre\\", nullptr},
        {"no folder of the launcher's", "", "..\\jre\\bin\\", nullptr},
        {"the launcher's folder not written out", "K\\bin\\tessaron.exe", "..\\jre\\bin\\", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        machine("");
        fakes::programPath = k.programPath;
        // The buffer starts with old text, so the rows without a folder also prove that a failed
        // placing empties it and leaves no earlier path to be used.
        Buf folder("stale");
        EXPECT_EQ(placeJavaFolder(k.javaBinDir, folder), k.folder != nullptr);
        EXPECT_EQ(folder.c_str(), std::string(k.folder ? k.folder : ""));
        // Placing asks for no file: Windows reports a missing one when it starts it.
        EXPECT_EQ(fakes::looked, std::vector<std::string>{});
    }
}

}  // namespace
