// Start-up: options, directories, server name, usage text and exit codes.
#include <gtest/gtest.h>

#include "maker_test_util.h"

namespace {

// One command line and the context it should produce. Rows that expect MAKER_CARRY_ON must fill
// home, bin, server, listFile and product, because the test builds a std::string from each and a
// null pointer there is undefined behaviour. Rows that expect a usage error may leave them null,
// as the test returns before it reads them.
struct Case {
    const char* name;
    std::vector<std::string> words;
    int code;                    // MAKER_CARRY_ON: a pass is to run
    const char* home = nullptr;  // homeDir and binDir
    const char* bin = nullptr;
    const char* server = nullptr;  // "<absent>" when neither -n nor wrapper.conf gives one
    const char* listFile = nullptr;
    const char* product = nullptr;
    bool removeMode = false;
    bool allUsers = false;
    bool quiet = false;
};

class Startup : public ::testing::TestWithParam<Case> {};

TEST_P(Startup, ReadsOptionsAndDirectories)
{
    const Case& c = GetParam();
    fake::reset();
    // This is the wrapper.conf of the home C:\Korvex. D:\K gets none, so rows with that home
    // expect "<absent>" as the server name.
    fake::addFile(kConf, "wrapper.ntservice.name=SRV\n");
    fake::addDir("D:\\K\\bin");
    // argv needs writable characters and the parameter is const, so the words are copied. The
    // pointers are taken once the copy is complete, since a vector that grew later could move its
    // strings and leave argv dangling.
    std::vector<std::string> words(c.words);
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(&w[0]);
    MakerContext ctx;
    int code = startMaker(static_cast<int>(argv.size()), argv.data(), ctx);
    EXPECT_EQ(code, c.code);
    // Checked before the early return below, so it holds for option errors as well as for runs
    // that carry on.
    EXPECT_EQ(fake::cwd, "C:\\Korvex\\bin") << "the current directory is the starting one again";
    // Rows that carry on have to get past this branch, so MAKER_CARRY_ON must not be a positive
    // number.
    if (code > 0) {
        // rfind with position 0 returns 0 only if the output starts with this text. The full usage
        // text is compared in the Usage test.
        EXPECT_EQ(fake::out.rfind("Usage : " + words[0] + " [-h korvex_home]", 0), 0u) << fake::out;
        // Holds without -q too: the usage text never goes to a message box.
        EXPECT_TRUE(fake::boxes.empty());
        return;
    }
    // Words that are ignored, such as -x or a -c without a path, must not print a complaint
    // either.
    EXPECT_EQ(fake::out, "");
    EXPECT_EQ(ctx.homeDir.c_str(), std::string(c.home));
    EXPECT_EQ(ctx.binDir.c_str(), std::string(c.bin));
    // The marker keeps a missing name apart from an empty one, which is a valid result of
    // wrapper.conf.
    EXPECT_EQ(ctx.hasServerName ? ctx.serverName.c_str() : "<absent>", std::string(c.server));
    EXPECT_EQ(ctx.listFile.c_str(), std::string(c.listFile));
    EXPECT_EQ(ctx.product.c_str(), std::string(c.product));
    EXPECT_EQ(ctx.removeMode, c.removeMode);
    EXPECT_EQ(ctx.allUsers, c.allUsers);
    EXPECT_EQ(ctx.quiet, c.quiet);
}

// Expected directories end in a backslash, whether or not the word after -h had one.
const char* const K = "C:\\Korvex\\";
const char* const KB = "C:\\Korvex\\bin\\";
const char* const M = "m.exe";
const int RUN = MAKER_CARRY_ON;

// A missing value is an error for -h, -n and -p, but -c without one is ignored, and in "-c -d" the
// -d is still read as an option. An unknown option or a plain word ends the reading, so the -d in
// "-x -d" has no effect. Flags can't be joined: "-aq" sets allUsers and leaves quiet false. A
// value may be attached, and the last one wins, so "-n A -nB" gives B.
INSTANTIATE_TEST_SUITE_P(
    Cases, Startup,
    ::testing::Values(
        Case{"NoArguments", {M}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", false},
        Case{"HomeWord", {M, "-h", "D:\\K"}, RUN, "D:\\K\\", "D:\\K\\bin\\", "<absent>",
             "shortcut.conf", "korvex", false},
        Case{"HomeWithBackslash", {M, "-h", "D:\\K\\"}, RUN, "D:\\K\\", "D:\\K\\bin\\", "<absent>",
             "shortcut.conf", "korvex", false},
        Case{"HomeAttached", {M, "-hC:\\Korvex"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex",
             false},
        Case{"HomeLast", {M, "-h"}, 1},
        Case{"HomeBeforeOption", {M, "-h", "-d"}, 1},
        Case{"NameLast", {M, "-n"}, 1},
        Case{"ProductLast", {M, "-p"}, 1},
        Case{"ColonOption", {M, "-:"}, 1},
        Case{"NameSkipsWrapperConf", {M, "-n", "X"}, RUN, K, KB, "X", "shortcut.conf", "korvex",
             false},
        Case{"ListLastIgnored", {M, "-c"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", false},
        Case{"ListBeforeOptionIgnored", {M, "-c", "-d"}, RUN, K, KB, "SRV", "shortcut.conf",
             "korvex", true},
        Case{"ListGiven", {M, "/c", "..\\my.conf"}, RUN, K, KB, "SRV", "..\\my.conf", "korvex",
             false},
        Case{"UnknownOptionEndsReading", {M, "-x", "-d"}, RUN, K, KB, "SRV", "shortcut.conf",
             "korvex", false},
        Case{"PlainWordEndsReading", {M, "foo", "-d"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex",
             false},
        Case{"SlashD", {M, "/d"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", true},
        Case{"DxIgnoresX", {M, "-dx"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", true},
        Case{"CapitalTessaronKept", {M, "-p", "Tessaron"}, RUN, K, KB, "SRV", "shortcut.conf",
             "Tessaron", false},
        Case{"RepeatedOptionReplaces", {M, "-n", "A", "-nB", "-p", "x", "-ptessaron"}, RUN, K, KB,
             "B", "shortcut.conf", "tessaron", false},
        Case{"OptionErrorAfterRemoval", {M, "-d", "-p"}, 1},
        Case{"AllUsers", {M, "-a"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", false, true},
        Case{"QuietSlash", {M, "/q"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", false, false,
             true},
        Case{"SetupRemoval", {M, "-p", "tessaron", "-a", "-q", "-d"}, RUN, K, KB, "SRV",
             "shortcut.conf", "tessaron", true, true, true},
        Case{"AqSetsAllUsersOnly", {M, "-aq"}, RUN, K, KB, "SRV", "shortcut.conf", "korvex", false,
             true},
        Case{"QuietAfterPlainWordUnread", {M, "x", "-q", "-a"}, RUN, K, KB, "SRV", "shortcut.conf",
             "korvex"},
        Case{"OptionErrorAfterQuiet", {M, "-q", "-a", "-n"}, 1}),
    ByName());

// home and bin are read only when code is MAKER_CARRY_ON, so the failing rows leave them null.
struct DirCase {
    const char* name;
    const char* cwd;
    bool parentFails;
    int code;
    const char* home = nullptr;
    const char* bin = nullptr;
};

class Directories : public ::testing::TestWithParam<DirCase> {};

TEST_P(Directories, ComeFromTheCurrentDirectoryAndItsParent)
{
    const DirCase& c = GetParam();
    fake::reset();
    // Set after the reset, which would put the current directory back to its starting value. No -h
    // is passed, so both directories have to be derived from this one.
    fake::cwd = c.cwd;
    fake::parentFails = c.parentFails;
    Words w{"m.exe"};
    MakerContext ctx;
    EXPECT_EQ(startMaker(w.argc(), w.argv.data(), ctx), c.code);
    if (c.code == MAKER_CARRY_ON) {
        EXPECT_STREQ(ctx.homeDir.c_str(), c.home);
        EXPECT_STREQ(ctx.binDir.c_str(), c.bin);
    } else {
        // One line from the middle of the usage text is enough to show that it is printed for exit
        // code 2 as well.
        EXPECT_NE(fake::out.find("-d : (flag) if present, remove startup menu related directory\n"),
                  std::string::npos);
    }
}

// From C:\a\b\bin the home is the parent, C:\a\b\. A drive root is its own parent, so home and bin
// are both C:\, without a doubled backslash. Failing to read either directory gives 2, while
// option errors give 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Directories,
    ::testing::Values(DirCase{"Nested", "C:\\a\\b\\bin", false, RUN, "C:\\a\\b\\", "C:\\a\\b\\bin\\"},
                      DirCase{"DriveRoot", "C:\\", false, RUN, "C:\\", "C:\\"},
                      DirCase{"Unreadable", "", false, 2},
                      DirCase{"ParentFails", "C:\\a\\bin", true, 2}),
    ByName());

TEST(Usage, EightLinesWithTheProgramPath)
{
    fake::reset();
    // A -p without a value is the error that brings up the text. The program path is printed
    // exactly as the first word gives it.
    EXPECT_EQ(runWords({"C:\\K\\bin\\Maker.exe", "-p"}), 1);
    EXPECT_EQ(fake::out,
              "Usage : C:\\K\\bin\\Maker.exe [-h korvex_home] [-n name] [-c configuration_file] "
              "[-p product] [-d] [-a] [-q]\n"
              "  -h korvex_home : complete path to the Korvex home directory (facultative)\n"
              "  -n name : Korvex server name (facultative)\n"
              "  -c configuration_file : path to the configuration file (facultative)\n"
              "  -p product : korvex|tessaron (facultative, default : korvex)\n"
              "  -d : (flag) if present, remove startup menu related directory\n"
              "  -a : (flag) if present, shortcuts for all users (common startup menu and desktop)\n"
              "  -q : (flag) if present, messages on standard error only, no message box\n");
    // A usage error must end the run before anything is done: no call is recorded, and the menu
    // folder has not been created.
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(fake::dirs.count(std::string(kMenu)), 0u);
}

struct ConfCase {
    const char* name;
    std::string text;
    const char* server;
};

class WrapperConf : public ::testing::TestWithParam<ConfCase> {};

TEST_P(WrapperConf, GivesTheServerName)
{
    fake::reset();
    fake::addFile(kConf, GetParam().text);
    MakerContext ctx;
    // Set by hand because startMaker is not run here. The backslash at the end matches the form
    // that startMaker gives.
    ctx.homeDir.assign("C:\\Korvex\\");
    lookUpServerName(ctx);
    EXPECT_EQ(ctx.hasServerName ? ctx.serverName.c_str() : "<absent>", std::string(GetParam().server));
}

// EmptyValue expects "" and not "<absent>": a key with nothing after it still counts as a name.
// Spaces in the value are kept, but a space before the key means no match. The three bytes EF BB
// BF are the UTF-8 byte order mark, skipped so that the first key is still recognised. The escape
// \xBF ends there only because w is no hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapperConf,
    ::testing::Values(ConfCase{"FirstKeyWins", "x=1\nwrapper.ntservice.name=A\nwrapper.ntservice.name=B\n", "A"},
                      ConfCase{"LeadingSpaceIsNoKey", " wrapper.ntservice.name=A\n", "<absent>"},
                      ConfCase{"CaseSensitive", "Wrapper.ntservice.name=A\n", "<absent>"},
                      ConfCase{"EmptyValue", "wrapper.ntservice.name=\n", ""},
                      ConfCase{"ValueVerbatim", "wrapper.ntservice.name= A b \n", " A b "},
                      ConfCase{"ByteOrderMarkBeforeFirstKey", "\xEF\xBB\xBFwrapper.ntservice.name=A\n", "A"},
                      ConfCase{"LastLineWithoutFeed", "wrapper.ntservice.name=Z", "Z"},
                      ConfCase{"NoKey", "wrapper.ntservice.displayname=A\n", "<absent>"}),
    ByName());

TEST(WrapperConf, MissingFileLeavesTheNameAbsent)
{
    // No file is added after the reset, so the lookup finds nothing to open and must simply leave
    // hasServerName false.
    fake::reset();
    MakerContext ctx;
    ctx.homeDir.assign("C:\\Korvex\\");
    lookUpServerName(ctx);
    EXPECT_FALSE(ctx.hasServerName);
}

TEST(WrapperConf, NotOpenedWithNameOption)
{
    fake::reset();
    fake::addFile(kConf, "wrapper.ntservice.name=SRV\n");
    Words w{"m.exe", "-n", "X"};
    MakerContext ctx;
    startMaker(w.argc(), w.argv.data(), ctx);
    // Checking the name would not be enough: X would also win if wrapper.conf were read first and
    // then overridden. The list of opened files shows that it is left alone.
    EXPECT_TRUE(fake::opened.empty());
}

}  // namespace
