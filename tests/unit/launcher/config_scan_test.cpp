/*
 * Feeds configuration text to scanConfig and checks the settings and the trace that come out; the
 * last test calls readConfig on a path that does not exist. Scanned does the scan in its
 * constructor and keeps both results for the tests. The ScanField table covers one setting per
 * row, and the tests after it cover what a single value cannot show, such as repeated lines, long
 * lines, clashing labels and the order of the trace.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include "config_scan.h"
#include "launcher_fakes.h"
#include "launcher_test_util.h"

namespace {

using namespace std::string_literals;

// Scans text as wrapper.conf for program tessaron in C:\Korvex\bin\.
struct Scanned {
    LaunchSettings s;
    std::string trace;
    explicit Scanned(const std::string& text, const char* program = "tessaron")
    {
        StartupContext ctx;
        ctx.program.assign(program);
        ctx.programDir.assign("C:\\Korvex\\bin\\");
        FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        char* traceText = nullptr;
        size_t traceSize = 0;
        TraceLog log;
        log.traceEnabled = true;
        // The log is opened before the scan, so the labels traced at its start are captured too.
        // traceText and traceSize are valid to read only once the stream is closed.
        log.log = open_memstream(&traceText, &traceSize);
        scanConfig(file, ctx, s, log);
        fclose(file);
        log.close();
        trace.assign(traceText, traceSize);
        free(traceText);
    }
};

// Keeps a setting that no line gave apart from one given an empty value: both have empty text, but
// only the first reads "<unset>".
std::string value(const Setting& s) { return s.set ? s.text.c_str() : "<unset>"; }

struct Case {
    const char* name;
    std::string text;
    // A pointer to member picks the setting to compare, so one test body serves every row.
    Setting LaunchSettings::*field;
    const char* expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScanField : public ::testing::TestWithParam<Case> {};

TEST_P(ScanField, GivesTheValue)
{
    Scanned scan(GetParam().text);
    EXPECT_EQ(value(scan.s.*GetParam().field), GetParam().expected);
}

using L = LaunchSettings;
// A numbered key needs at least one character between its prefix and the equals sign, and that
// character may itself be "=": in "additional.==x" the first is the suffix, the second ends the
// key and x is the value. Numbers do not sort anything, so 1, 3, 2 stay in file order. Java
// arguments get -D unless they already start with exactly that, so -dx becomes -D-dx. The s after
// the literal in the last row keeps the bytes behind the NUL, which a plain literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanField,
    ::testing::Values(
        Case{"EmptyFileLeavesMainClassUnset", "", &L::mainClass, "<unset>"},
        Case{"ClassPathInFileOrder",
             "wrapper.java.classpath.1=lib/a.jar\nwrapper.java.classpath.3=lib/b.jar\n"
             "wrapper.java.classpath.2=lib/c.jar\n",
             &L::classPath, "lib/a.jar;lib/b.jar;lib/c.jar"},
        Case{"EmptyValueSkipped", "wrapper.java.classpath.1=a\nwrapper.java.classpath.4=\n"
                                  "wrapper.java.classpath.5=b\n",
             &L::classPath, "a;b"},
        Case{"PrefixAloneIgnored", "wrapper.java.additional.\n", &L::javaProps, "<unset>"},
        Case{"NoEqualsIgnored", "wrapper.java.additional.1\n", &L::javaProps, "<unset>"},
        Case{"SuffixMayBeEquals", "wrapper.java.additional.==x\n", &L::javaProps, "x"},
        Case{"AdditionalJoinedWithSpace", "wrapper.java.additional.1=-Xss1m\nwrapper.java.additional.2=-Da=b\n",
             &L::javaProps, "-Xss1m -Da=b"},
        Case{"BareCommandGivesEmptyDir", "wrapper.java.command=java\n", &L::javaBinDir, ""},
        Case{"CommandKeptVerbatim", "wrapper.java.command=%JAVA_HOME%/bin/java\n", &L::javaBinDir,
             "%JAVA_HOME%/bin/"},
        Case{"CommandBackslash", "wrapper.java.command=C:\\jre\\bin\\java.exe\n", &L::javaBinDir,
             "C:\\jre\\bin\\"},
        Case{"LeadingSpaceNoKey", " wrapper.java.command=C:\\j\\java\n", &L::javaBinDir, "<unset>"},
        Case{"KeyCaseMatters", "Wrapper.java.command=C:\\j\\java\n", &L::javaBinDir, "<unset>"},
        Case{"ProgramCaseMatters", "korvex.Tessaron.mainclass=a.B\n", &L::mainClass, "<unset>"},
        Case{"CommentIgnored", "#korvex.tessaron.mainclass=a.B\n", &L::mainClass, "<unset>"},
        Case{"LaterMainClassWins", "korvex.tessaron.mainclass=a.A\nkorvex.tessaron.mainclass=a.B\n",
             &L::mainClass, "a.B"},
        Case{"EmptyMainClassIsSet", "korvex.tessaron.mainclass=\n", &L::mainClass, ""},
        Case{"MemoryVerbatim", "wrapper.java.maxmemory= 256 \n", &L::maxMem, " 256 "},
        Case{"EmptyMemoryIsSet", "wrapper.java.initmemory=\n", &L::initMem, ""},
        Case{"ByteOrderMarkBeforeFirstKey", "\xEF\xBB\xBFkorvex.tessaron.mainclass=a.B\n", &L::mainClass,
             "a.B"},
        Case{"NoFinalLineFeed", "korvex.tessaron.mainclass=a.B", &L::mainClass, "a.B"},
        Case{"CarriageReturnStays", "korvex.tessaron.mainclass=a.B\r\n", &L::mainClass, "a.B\r"},
        Case{"JavaArgsGetD",
             "korvex.tessaron.java.1=foo=bar\nkorvex.tessaron.java.2=-Dx=1\nkorvex.tessaron.java.3=-dx\n",
             &L::javaArgs, "-Dfoo=bar -Dx=1 -D-dx"},
        Case{"Arguments", "korvex.tessaron.argument.1=-gui\nkorvex.tessaron.argument.2=a b\n",
             &L::arguments, "-gui a b"},
        Case{"SplashJoinedWithProgramDir", "korvex.tessaron.splashscreen=splash.gif\n", &L::splashScreen,
             "\"C:\\Korvex\\bin\\splash.gif\""},
        Case{"SplashWithSeparatorStays", "korvex.tessaron.splashscreen=images\\splash.gif\n",
             &L::splashScreen, "\"images\\splash.gif\""},
        Case{"EmptySplashIsProgramDir", "korvex.tessaron.splashscreen=\n", &L::splashScreen,
             "\"C:\\Korvex\\bin\\\""},
        Case{"NulByteEndsTheLineText", "korvex.tessaron.mainclass=a.B\0junk\nx\n"s,
             &L::mainClass, "a.B"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The first line of each text switches the console on, so a value such as "yes" or an empty one
// has to switch it off again, not merely leave it alone. Case does not matter and text after
// "true" is ignored, but a leading space spoils the match.
TEST(ScanConsole, LaterLineDecidesAndOnlyTruePrefixCounts)
{
    struct {
        const char* value;
        bool console;
    } cases[] = {{"TRUE", true}, {"trueish", true}, {"yes", false}, {" true", false}, {"", false}};
    for (const auto& c : cases) {
        Scanned scan(std::string("korvex.tessaron.console=true\nkorvex.tessaron.console=") + c.value + "\n");
        EXPECT_EQ(scan.s.useConsole, c.console) << c.value;
    }
    Scanned traced("korvex.tessaron.console=TRUE\n");
    EXPECT_NE(traced.trace.find("useConsole:1 (true)\n"), std::string::npos);
}

TEST(ScanLauncherClass, DefaultsToEmpty)
{
    EXPECT_STREQ(Scanned("").s.launcherClass.c_str(), "");
    EXPECT_STREQ(Scanned("korvex.tessaron.launcher=com.example.Boot\n").s.launcherClass.c_str(),
                 "com.example.Boot");
}

TEST(ScanLongLines, ArriveInPiecesOf1023)
{
    // The key in the second piece starts it, so it is seen; the first piece is
    // a comment-free filler that matches no key.
    std::string filler(1023, 'x');
    Scanned seen(filler + "korvex.tessaron.mainclass=a.B\n");
    EXPECT_EQ(value(seen.s.mainClass), "a.B");

    std::string longValue(5000, 'v');
    // The key takes 27 characters, so 996 of the 5000 fit in the first piece. The other 4004
    // arrive in pieces that start with no key and are dropped.
    Scanned cut("korvex.tessaron.argument.1=" + longValue + "\n");
    // the first piece holds the key and 1023 - 27 characters of the value
    EXPECT_EQ(value(cut.s.arguments), std::string(1023 - 27, 'v'));
}

// For program x the line starts with the label korvex.x.java. and is taken as a Java argument,
// although for a program named x.java the same text would be its main class line.
TEST(ScanPrefixProgram, JavaLabelOfShorterNameWins)
{
    Scanned scan("korvex.x.java.mainclass=a.B\n", "x");
    EXPECT_EQ(value(scan.s.mainClass), "<unset>");
    EXPECT_EQ(value(scan.s.javaArgs), "-Da.B");  // suffix "mainclass", value a.B
}

// The six labels are traced before any line is read. A list setting is traced as joined so far, so
// the second entry shows as "a;b", and a line without a known key leaves no trace.
TEST(ScanTrace, LabelsThenOneLinePerKeyLine)
{
    Scanned scan("wrapper.java.classpath.1=a\nignored=1\nwrapper.java.classpath.2=b\n"
                 "korvex.tessaron.mainclass=M\n");
    EXPECT_EQ(scan.trace,
              "mainClassLabel:<korvex.tessaron.mainclass=>\n"
              "splashScreenLabel:<korvex.tessaron.splashscreen=>\n"
              "argumentLabel:<korvex.tessaron.argument.>\n"
              "javaArgLabel:<korvex.tessaron.java.>\n"
              "consoleLabel:<korvex.tessaron.console=>\n"
              "launcherClassLabel:<korvex.tessaron.launcher=>\n"
              "classPath:<a>\nclassPath:<a;b>\nmainClass:<M>\n");
}

TEST(ReadConfig, MissingFileReportsBothCauseLines)
{
    fakes::reset();
    // Set after the reset, which puts the fakes back to their starting state.
    fakes::fileNotFound = true;
    Words words({"C:\\K\\bin\\t.exe"});
    StartupContext ctx;
    ctx.program.assign("t");
    ctx.configPath.assign("/nonexistent/wrapper.conf");
    LaunchSettings settings;
    TraceLog trace;
    // The command tail "a b" is passed only so that the report can quote it after argv[0].
    EXPECT_EQ(readConfig(words.input("a b"), ctx, settings, trace), 1);
    ASSERT_EQ(fakes::boxes.size(), 1u);
    EXPECT_EQ(fakes::boxes[0], "Impossible de lancer le programme \"t\" \n(C:\\K\\bin\\t.exe a b)\n\n"
                               "Cause : \tImpossible de charger le fichier /nonexistent/wrapper.conf "
                               "(stat)\n\tLe fichier n'existe pas\n");
}

}  // namespace
