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
    fakes::reset();
    fakes::programPath = "C:\\K\\bin\\tessaron.exe";
    fakes::systemFolder = "C:\\WINDOWS\\system32";
    fakes::windowsFolder = "C:\\WINDOWS";
    fakes::searchPath = path;
}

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
        machine("C:\\jre\\bin;D:\\Java\\");
        fakes::files = k.files;
        EXPECT_EQ(find(), k.found);
    }
}

TEST(BareJava, AsksForEachFolderOnceInOrderAndStopsAtTheFile)
{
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
    fakes::files = {"javaw.exe", "\\javaw.exe"};
    EXPECT_EQ(find(), "");
    EXPECT_EQ(fakes::looked, std::vector<std::string>{});
}

}  // namespace
