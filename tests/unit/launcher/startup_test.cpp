/*
 * Runs the launcher's start-up on argument vectors and checks what it leaves behind: the return
 * code, the names and directories in StartupContext, the message boxes and the trace log. The
 * table cases compare the context and hardly touch the disk. The trace tests change into a scratch
 * directory, because a bare argv[0] puts the log in the real current directory, whereas the
 * directory used to find the home is passed in as a string. Fakes are reset before each run, and a
 * log is read only after its trace has been closed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "launcher_fakes.h"
#include "launcher_test_util.h"
#include "startup.h"

namespace {

// One start and all it should produce. Code 0 is a start, 1 an option that lacks its value, and 2
// a home that could not be worked out. With code 1 the home found from the program's directory is
// still expected in the context, so home is null in the rows with code 2 alone.
struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* currentDir;
    int code;
    const char* programName;
    const char* program;
    const char* programDir;
    const char* home;  // nullptr: no home
    const char* bin;
    bool forceConsole;
    bool traceEnabled;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Startup : public ::testing::TestWithParam<Case> {};

TEST_P(Startup, FindsNameDirectoriesAndOptions)
{
    const Case& c = GetParam();
    fakes::reset();
    // Words owns the characters that argv points to, so it has to outlive the call to runStartup.
    Words words(c.words);
    StartupContext ctx;
    TraceLog trace;
    trace.traceEnabled = true;  // start-up clears it first
    int code = runStartup(words.input("", c.currentDir), ctx, trace);
    trace.close();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ctx.programName.c_str(), std::string(c.programName));
    EXPECT_EQ(ctx.program.c_str(), std::string(c.program));
    EXPECT_EQ(ctx.programDir.c_str(), std::string(c.programDir));
    EXPECT_EQ(ctx.hasHome, c.home != nullptr);
    // A std::string must not be built from a null pointer, so home and bin are compared only where
    // the row has them.
    if (c.home) {
        EXPECT_EQ(ctx.korvexHomePath.c_str(), std::string(c.home));
        EXPECT_EQ(ctx.korvexBinPath.c_str(), std::string(c.bin));
    }
    if (code == 0) {
        EXPECT_EQ(ctx.configPath.c_str(), std::string(c.home) + "repository\\conf\\wrapper.conf");
    }
    EXPECT_EQ(ctx.forceConsole, c.forceConsole);
    EXPECT_EQ(trace.traceEnabled, c.traceEnabled);
    // Either failure code shows exactly one message box, and a successful start shows none.
    EXPECT_EQ(fakes::boxes.size(), code ? 1u : 0u);
}

// Trace logs would land beside argv[0]; these cases trace only where that is "".
INSTANTIATE_TEST_SUITE_P(
    Cases, Startup,
    ::testing::Values(
        Case{"PlainStart", {"C:\\Korvex\\bin\\Tessaron.exe"}, "C:\\Work", 0, "Tessaron", "tessaron",
             "C:\\Korvex\\bin\\", "C:\\Korvex\\", "C:\\Korvex\\bin\\", false, false},
        Case{"NameOption", {"C:\\Korvex\\bin\\Tessaron.exe", "-n", "Info"}, nullptr, 0, "Info", "info",
             "C:\\Korvex\\bin\\", "C:\\Korvex\\", "C:\\Korvex\\bin\\", false, false},
        Case{"HomeOption", {"C:\\Korvex\\bin\\t.exe", "-h", "D:\\K"}, nullptr, 0, "t", "t",
             "C:\\Korvex\\bin\\", "D:\\K\\", "D:\\K\\bin\\", false, false},
        Case{"HomeWithSlashGetsBackslash", {"C:\\K\\bin\\t.exe", "-hD:/K/"}, nullptr, 0, "t", "t",
             "C:\\K\\bin\\", "D:/K/\\", "D:/K/\\bin\\", false, false},
        Case{"HomeAlone", {"C:\\K\\bin\\t.exe", "-h"}, nullptr, 1, "t", "t", "C:\\K\\bin\\",
             "C:\\K\\", "C:\\K\\bin\\", false, false},
        Case{"HomeThenOption", {"C:\\K\\bin\\t.exe", "-h", "-L"}, nullptr, 1, "t", "t", "C:\\K\\bin\\",
             "C:\\K\\", "C:\\K\\bin\\", false, false},
        Case{"NameAlone", {"C:\\K\\bin\\t.exe", "-n"}, nullptr, 1, "t", "t", "C:\\K\\bin\\",
             "C:\\K\\", "C:\\K\\bin\\", false, false},
        Case{"BareNameUsesCurrentDir", {"tessaron"}, "C:\\Korvex\\bin", 0, "tessaron", "tessaron", "",
             "C:\\Korvex\\", "C:\\Korvex\\bin\\", false, false},
        Case{"NoCurrentDir", {"tessaron"}, nullptr, 2, "tessaron", "tessaron", "", nullptr, nullptr,
             false, false},
        Case{"DriveRoot", {"C:\\tessaron.exe"}, nullptr, 2, "tessaron", "tessaron", "C:\\", nullptr,
             nullptr, false, false},
        Case{"ForwardSlashes", {"C:/Korvex/bin/Tessaron.exe"}, nullptr, 0, "C:/Korvex/bin/Tessaron",
             "c:/korvex/bin/tessaron", "C:/Korvex/bin/", "C:/Korvex/", "C:/Korvex/bin/\\", false, false},
        Case{"OnlyLastExtensionCut", {"C:\\K\\bin\\a.b.exe"}, nullptr, 0, "a.b", "a.b", "C:\\K\\bin\\",
             "C:\\K\\", "C:\\K\\bin\\", false, false},
        Case{"ConsoleOption", {"C:\\K\\bin\\t.exe", "-L"}, nullptr, 0, "t", "t", "C:\\K\\bin\\",
             "C:\\K\\", "C:\\K\\bin\\", true, false},
        Case{"TraceAfterPlainWordNotRead", {"C:\\K\\bin\\t.exe", "foo", "-d"}, nullptr, 0, "t", "t",
             "C:\\K\\bin\\", "C:\\K\\", "C:\\K\\bin\\", false, false},
        Case{"UnknownOptionEndsOptions", {"C:\\K\\bin\\t.exe", "-x", "-d"}, nullptr, 0, "t", "t",
             "C:\\K\\bin\\", "C:\\K\\", "C:\\K\\bin\\", false, false},
        Case{"RepeatedOptionOverrides", {"C:\\K\\bin\\t.exe", "-nA", "-nB"}, nullptr, 0, "B", "b",
             "C:\\K\\bin\\", "C:\\K\\", "C:\\K\\bin\\", false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LowerCaseUntil, StopsAtStopSetAndKeepsOtherBytes)
{
    // The byte C9 lies outside ASCII and has to stay as it is, which a lowering that followed the
    // locale might not ensure. The Q after the stop character keeps its case, while the letters
    // before it are lowered.
    char text[] = "AbZ\xC9[x]Q";
    lowerCaseUntil(text, "]");
    EXPECT_STREQ(text, "abz\xC9[x]Q");
}

TEST(StartupTrace, WritesTheStartLinesAndTheUsageReport)
{
    fakes::reset();
    std::string dir = scratchDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);  // a bare argv[0] puts the log in the current directory
    // The closing -h has no value, which makes the start fail with code 1, and -d before it has
    // already turned the trace on. One run thus covers both the start lines and the error report
    // in the log.
    Words words({"Tessaron.exe", "-d", "-h"});
    StartupContext ctx;
    // Counting opens a directory handle of its own, but it does so both times, so the two counts
    // can be compared.
    int open = openDescriptors();
    {
        // The block ends the trace's life before the descriptors are counted again. There is no
        // call to close() here, so it is the destructor that has to close the file.
        TraceLog trace;
        EXPECT_EQ(runStartup(words.input("-d -h"), ctx, trace), 1);
    }
    EXPECT_EQ(openDescriptors(), open);  // closed with the trace, after the report
    // The report names the program in lower case in its first line but keeps the typed case in the
    // usage text. The same string is expected in the message box and, with one more newline, at
    // the end of the log.
    std::string expectedReport = std::string("Impossible de lancer le programme \"tessaron\" \n("
                                 "Tessaron.exe -d -h)\n\nCause : \tUsage : Tessaron [-h korvex_home] "
                                 "[-n program_name]\n\t\t-h korvex_home : complete path to the Korvex "
                                 "home directory (facultative)\n");
    ASSERT_EQ(fakes::boxes.size(), 1u);
    EXPECT_EQ(fakes::boxes[0], expectedReport);
    EXPECT_EQ(readFile(dir + "tessaron.log"),
              "buffer:<tessaron.log>\nargv[0]:<Tessaron.exe>\n"
              "programName:<Tessaron> (8)\n    program:<tessaron>\nprogramDir:<>\n"
              "__argc:<3>\nlpCmdLine:<-d -h>\nERROR :\n" + expectedReport + "\n");
}

TEST(StartupTrace, TracesTheConfigurationPath)
{
    fakes::reset();
    std::string dir = scratchDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // This covers the other spellings: an option introduced by a slash, and a value joined to its
    // option. D:\K has no closing backslash, and the expected home path has gained one.
    Words words({"info.exe", "/d", "-hD:\\K"});
    StartupContext ctx;
    TraceLog trace;
    EXPECT_EQ(runStartup(words.input("/d -hD:\\K"), ctx, trace), 0);
    // Closing writes out what is still buffered. Reading the file earlier could miss its last
    // lines.
    trace.close();
    std::string log = readFile(dir + "info.log");
    // The search covers one unbroken run of lines, so their order counts as well as their text.
    // The lines before it may change without failing this test.
    EXPECT_NE(log.find("lpCmdLine:</d -hD:\\K>\nlpCmdLine (end):</d -hD:\\K>\n"
                       "korvexHomePath:<D:\\K\\>\nkorvexBinPath:<D:\\K\\bin\\>\n"
                       "configPath:<D:\\K\\repository\\conf\\wrapper.conf>\nmainClass:<NULL>\n"),
              std::string::npos)
        << log;
}

// Where the trace log goes: beside the program, else (a folder standing in
// its place, as a standard user meets Program Files) in the temporary folder.
enum TempFolder { kNoTemp, kTemp, kTempBlocked };

// One arrangement of the two places a log can go, with the place where it should end up. A null
// log means that the start has to succeed without any trace file.
struct LogPlace {
    const char* name;
    bool blockedBeside;
    TempFolder temp;
    const char* log;  // "beside", "temp" or nullptr: no log anywhere
};

void PrintTo(const LogPlace& c, std::ostream* os) { *os << c.name; }

// Tests for a regular file and not for mere existence, because the blocked cases put a directory
// under the log's own name.
bool isFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class TraceLogPlace : public ::testing::TestWithParam<LogPlace> {};

TEST_P(TraceLogPlace, FirstLineNamesTheLogActuallyWritten)
{
    const LogPlace& c = GetParam();
    fakes::reset();
    std::string dir = scratchDir();
    std::string temp = scratchDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);  // a bare argv[0]: "beside" is the current directory
    if (c.blockedBeside) {
        // A directory of that name makes opening the log fail whatever rights the user has, so the
        // case also works when the tests run as root, where taking away write permission would
        // not.
        ASSERT_EQ(mkdir("tessaron.log", 0755), 0);
    }
    if (c.temp == kTempBlocked) {
        ASSERT_EQ(mkdir((temp + "tessaron.log").c_str(), 0755), 0);
    }
    if (c.temp != kNoTemp)
        fakes::tempFolder = temp;
    // The bare argv[0] has no directory, so the home comes from the current directory passed
    // below, C:\Korvex\bin. The log goes by the process's real directory, set with chdir.
    Words words({"Tessaron.exe", "-d"});
    StartupContext ctx;
    TraceLog trace;
    EXPECT_EQ(runStartup(words.input("-d", "C:\\Korvex\\bin"), ctx, trace), 0);
    // The pointer has to be read before close(), while it still tells whether a log was opened.
    EXPECT_EQ(trace.log != nullptr, c.log != nullptr);
    trace.close();

    EXPECT_EQ(fakes::tempFolderAsked, c.blockedBeside ? 1 : 0);  // asked only when needed
    bool inTemp = c.log && std::string(c.log) == "temp";
    bool beside = c.log && std::string(c.log) == "beside";
    EXPECT_EQ(isFile(dir + "tessaron.log"), beside);
    EXPECT_EQ(isFile(temp + "tessaron.log"), inTemp);
    if (c.log) {
        // A log beside the program is named in its own first line without a directory, since
        // programDir is empty. One in the temporary folder is named with its full path. Reading
        // the file needs the scratch directory in front in the first case.
        std::string path = inTemp ? temp + "tessaron.log" : "tessaron.log";
        std::string log = readFile(inTemp ? path : dir + path);
        EXPECT_EQ(log.substr(0, log.find("programName:")),
                  "buffer:<" + path + ">\nargv[0]:<Tessaron.exe>\n");
        EXPECT_NE(log.find("\nconfigPath:<C:\\Korvex\\repository\\conf\\wrapper.conf>\n"), std::string::npos)
            << log;
    }
    // Being unable to write a trace is no reason to trouble the user: even with both places
    // blocked, no box is shown.
    EXPECT_TRUE(fakes::boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceLogPlace,
    ::testing::Values(LogPlace{"BesideTheProgram", false, kTemp, "beside"},
                      LogPlace{"FolderInTheWayGoesToTemp", true, kTemp, "temp"},
                      LogPlace{"NoTempFolderRunsUntraced", true, kNoTemp, nullptr},
                      LogPlace{"TempBlockedTooRunsUntraced", true, kTempBlocked, nullptr}),
    [](const ::testing::TestParamInfo<LogPlace>& info) { return std::string(info.param.name); });

}  // namespace
