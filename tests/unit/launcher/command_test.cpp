/*
 * Checks the command line that composeCommand builds and what runLauncher does with it, with fakes
 * in place of the Windows calls. Composed takes configuration text through scanConfig into
 * settings, composes once and keeps the command, its trace and the returned code. Launched goes
 * further: it prepares a scratch home, works out the expected command, runs the launcher and reads
 * its log. The fakes are shared state, so a run resets them first, and what they recorded has to
 * be read before the next run.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <set>

#include "command.h"
#include "launcher_fakes.h"
#include "launcher_test_util.h"
#include "platform.h"

namespace {

// Composes the command for program tessaron started as argv0 with cmdLine,
// with the settings that the given wrapper.conf text yields, on a machine
// where a bare Java is found in the folders of whereJava (none by default).
struct Composed {
    int code;
    std::string cmd;
    std::string trace;
    bool javaFound = false;
    Composed(const std::string& conf, const char* cmdLine, bool forceConsole = false,
             const char* argv0 = "C:\\Korvex\\bin\\tessaron.exe", std::set<std::string> whereJava = {})
    {
        fakes::reset();
        fakes::programPath = argv0;  // the executable, started by its full path
        fakes::searchPath = "C:\\jre\\bin;C:\\Program Files\\Java\\bin";
        fakes::files = whereJava;
        Words words({argv0});
        StartupContext ctx;
        ctx.program.assign("tessaron");
        ctx.programDir.assign("C:\\Korvex\\bin\\");
        ctx.forceConsole = forceConsole;
        LaunchSettings settings;
        TraceLog log;
        FILE* file = fmemopen(const_cast<char*>(conf.data()), conf.size(), "r");
        scanConfig(file, ctx, settings, log);
        fclose(file);
        char* traceText = nullptr;
        size_t traceSize = 0;
        // Tracing is switched on after scanConfig has finished, so the trace opens with
        // composeCommand's own "len:<" line. The tests count on that when they read the number
        // from offset 5.
        log.traceEnabled = true;
        log.log = open_memstream(&traceText, &traceSize);
        Buf out;
        code = composeCommand(words.input(cmdLine), ctx, settings, log, out, javaFound);
        // The memory stream settles traceText and traceSize only when it is flushed or closed, so
        // the copy below has to wait for this, and free has to wait for the copy.
        log.close();
        cmd = out.c_str();
        trace.assign(traceText, traceSize);
        free(traceText);
    }
};

const char* const kProps =
    "-Dkorvex.launcher.launcher=\"C:\\Korvex\\bin\\tessaron.exe\" -Dkorvex.launcher.program=\"tessaron\"";

// With no launcher class set, the command keeps the space on both sides of its empty place, hence
// the two before com.example.Main. The length is 6 for "javaw ", 92 for the properties and 18 for
// the spaces and the class, 116 in all.
TEST(Compose, MainClassOnly)
{
    Composed c("korvex.tessaron.mainclass=com.example.Main\n", "");
    std::string expected = std::string("javaw ") + kProps + "  com.example.Main";
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.cmd, expected);
    EXPECT_EQ(c.cmd.size(), 116u);
    std::string javaw = "cmd:<javaw>\n";
    // A stage that adds nothing traces the command again. The bare javaw therefore shows three
    // times, first by itself and then after the two absent memory settings.
    EXPECT_EQ(c.trace, "len:<119>\n" + javaw + javaw + javaw + "cmd:<javaw " + kProps + ">\n" +
                           "cmd:<javaw " + kProps + ">\n" + "cmd:<" + expected + ">\n");
}

TEST(Compose, EveryPiece)
{
    // The pieces come out in composeCommand's order, not the file's: initmemory is written first
    // here, yet -Xmx precedes -Xms, and the class path follows the properties.
    Composed c("wrapper.java.command=C:\\jre\\bin\\java.exe\n"
               "wrapper.java.classpath.1=lib\\a.jar\nwrapper.java.classpath.2=lib\\b.jar\n"
               "wrapper.java.additional.1=-Dfile.encoding=UTF-8\n"
               "wrapper.java.initmemory=16\nwrapper.java.maxmemory=256\n"
               "korvex.tessaron.splashscreen=splash.gif\nkorvex.tessaron.argument.1=-gui\n"
               "korvex.tessaron.java.1=user.language=fr\nkorvex.tessaron.mainclass=com.example.Main\n",
               "x y");
    std::string expected =
        std::string("C:\\jre\\bin\\javaw -Xmx256M -Xms16M -Dfile.encoding=UTF-8 -Duser.language=fr ") +
        kProps + " -classpath \"lib\\a.jar;lib\\b.jar\" -splash:\"C:\\Korvex\\bin\\splash.gif\"  "
                 "com.example.Main -gui x y";
    EXPECT_EQ(c.cmd, expected);
    EXPECT_EQ(c.cmd.size(), 262u);
    EXPECT_EQ(c.trace.substr(0, 10), "len:<264>\n");
    EXPECT_NE(c.trace.find("cmd:<C:\\jre\\bin\\javaw -Xmx256M>\ncmd:<C:\\jre\\bin\\javaw -Xmx256M -Xms16M>\n"),
              std::string::npos);
}

// The announced length is the command's size plus 1 plus a slack. A missing class path adds 2 to
// the slack and a tail adds 1, so the last case, with a tail and no class path, comes to 3.
TEST(Compose, LenExceedsCommandByZeroToThree)
{
    struct {
        const char* conf;
        const char* tail;
        size_t slack;
    } cases[] = {
        {"wrapper.java.classpath.1=a\n", "", 0},
        {"wrapper.java.classpath.1=a\n", "t", 1},
        {"", "", 2},
        {"", "t", 3},
    };
    for (const auto& k : cases) {
        Composed c(std::string(k.conf) + "korvex.tessaron.mainclass=M\n", k.tail);
        size_t len = std::stoul(c.trace.substr(5));
        EXPECT_EQ(len, c.cmd.size() + 1 + k.slack) << k.conf << "|" << k.tail;
    }
}

TEST(Compose, ConsoleFromConfigOrOption)
{
    EXPECT_EQ(Composed("korvex.tessaron.console=true\nkorvex.tessaron.mainclass=M\n", "").cmd.substr(0, 5),
              "java ");
    EXPECT_EQ(Composed("korvex.tessaron.mainclass=M\n", "", true).cmd.substr(0, 5), "java ");
}

TEST(Compose, JavaCommandWithSpaceIsQuoted)
{
    Composed c("wrapper.java.command=C:\\Program Files\\Java\\bin\\java\nkorvex.tessaron.mainclass=M\n", "");
    std::string expected = std::string("\"C:\\Program Files\\Java\\bin\\javaw\" ") + kProps + "  M";
    EXPECT_EQ(c.cmd, expected);
    EXPECT_EQ(std::stoul(c.trace.substr(5)), expected.size() + 3);
}

// The fake search path lists C:\jre\bin and then the Java folder under Program Files, and
// whereJava says which files exist there. A hit puts the full path with .exe into the command,
// quoted if it has a space; with no hit the bare name stays and javaFound is false.
TEST(Compose, BareJavaCarriesThePathWhereItIsFound)
{
    struct {
        const char* name;
        const char* conf;
        std::set<std::string> whereJava;
        const char* javaCommand;  // as cmd begins
        bool found;
    } cases[] = {
        {"no command line: javaw", "", {"C:\\jre\\bin\\javaw.exe"}, "C:\\jre\\bin\\javaw.exe", true},
        {"a command without a folder", "wrapper.java.command=java.exe\n", {"C:\\jre\\bin\\javaw.exe"},
         "C:\\jre\\bin\\javaw.exe", true},
        {"the console's java", "korvex.tessaron.console=true\n",
         {"C:\\jre\\bin\\javaw.exe", "C:\\jre\\bin\\java.exe"}, "C:\\jre\\bin\\java.exe", true},
        {"a folder with a space", "", {"C:\\Program Files\\Java\\bin\\javaw.exe"},
         "\"C:\\Program Files\\Java\\bin\\javaw.exe\"", true},
        {"found nowhere", "", {}, "javaw", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Composed c(std::string(k.conf) + "korvex.tessaron.mainclass=M\n", "", false,
                   "C:\\Korvex\\bin\\tessaron.exe", k.whereJava);
        EXPECT_EQ(c.code, 0);
        EXPECT_EQ(c.javaFound, k.found);
        std::string expected = std::string(k.javaCommand) + " " + kProps + "  M";
        EXPECT_EQ(c.cmd, expected);
        // The trace shows the command as it is started, from its first stage.
        std::string traced = "len:<" + std::to_string(expected.size() + 3) + ">\ncmd:<" + k.javaCommand + ">\n";
        EXPECT_EQ(c.trace.substr(0, traced.size()), traced);
    }
}

// A folder that starts at a drive's root is kept, and a relative one is appended to the program's
// own folder without resolving "..". %JAVA_HOME% is not expanded, so it counts as relative. A
// drive without a root, as in D:jre, is left alone and javaFound stays false.
TEST(Compose, JavaWithAFolderCarriesItsFullPathWithoutASearch)
{
    struct {
        const char* folder;       // of wrapper.java.command
        const char* javaCommand;  // as cmd begins
        bool found;
    } cases[] = {
        {"D:\\jdk\\bin\\", "D:\\jdk\\bin\\javaw", true},
        {"..\\jre\\bin\\", "C:\\Korvex\\bin\\..\\jre\\bin\\javaw", true},
        {"jre\\bin\\", "C:\\Korvex\\bin\\jre\\bin\\javaw", true},
        {"%JAVA_HOME%/bin/", "C:\\Korvex\\bin\\%JAVA_HOME%/bin/javaw", true},
        {"D:jre\\bin\\", "D:jre\\bin\\javaw", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.folder);
        Composed c(std::string("wrapper.java.command=") + k.folder + "java.exe\nkorvex.tessaron.mainclass=M\n", "",
                   false, "C:\\Korvex\\bin\\tessaron.exe", {"C:\\jre\\bin\\javaw.exe"});
        EXPECT_EQ(c.javaFound, k.found);
        EXPECT_EQ(c.cmd, std::string(k.javaCommand) + " " + kProps + "  M");
        // javaw.exe does exist in a folder of the search path here, so an empty list shows that
        // the search was skipped, not that it failed.
        EXPECT_EQ(fakes::looked, std::vector<std::string>{});
    }
}

TEST(Compose, ARelativeJavaInAFolderWithASpaceIsQuoted)
{
    Composed c("wrapper.java.command=..\\jre\\bin\\java\nkorvex.tessaron.mainclass=M\n", "", false,
               "C:\\Program Files\\Korvex\\bin\\tessaron.exe");
    EXPECT_EQ(c.cmd.substr(0, c.cmd.find(" -D")), "\"C:\\Program Files\\Korvex\\bin\\..\\jre\\bin\\javaw\"");
}

// An empty maxmemory still counts as set, so -Xmx and the unit M are written around nothing. The
// launcher class fills the place that is otherwise empty, which leaves one space on each side of
// it.
TEST(Compose, ValuesGoInUnchanged)
{
    Composed c("wrapper.java.maxmemory=\nkorvex.tessaron.launcher=com.example.Boot\n"
               "korvex.tessaron.mainclass=M\nkorvex.tessaron.argument.1=%HOME% \"q\"\n",
               "-d report.txt", false, "tessaron");
    EXPECT_EQ(c.cmd, "javaw -XmxM -Dkorvex.launcher.launcher=\"tessaron\" -Dkorvex.launcher.program=\"tessaron\" "
                     "com.example.Boot M %HOME% \"q\" -d report.txt");
}

// Set but empty is accepted, unlike an absent main class, which gives code 3. One space stands
// before the empty launcher class and one before the empty main class.
TEST(Compose, EmptyMainClassEndsInTwoSpaces)
{
    Composed c("korvex.tessaron.mainclass=\n", "");
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.cmd.substr(c.cmd.size() - 2), "  ");
}

TEST(Compose, JavaArgsAloneBecomeJavaProps)
{
    Composed c("korvex.tessaron.java.1=a=1\nkorvex.tessaron.mainclass=M\n", "");
    EXPECT_EQ(c.cmd, std::string("javaw -Da=1 ") + kProps + "  M");
}

TEST(Compose, MissingMainClassReportsAndStartsNothing)
{
    Composed c("wrapper.java.command=java\n", "x");
    EXPECT_EQ(c.code, 3);
    EXPECT_EQ(c.cmd, "");
    ASSERT_EQ(fakes::boxes.size(), 1u);
    // The literal is split after \xE9 because the f that follows is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ(fakes::boxes[0],
              "Impossible de lancer le programme \"tessaron\" \n(C:\\Korvex\\bin\\tessaron.exe x)\n\n"
              "Cause : \tLa classe principale n'est pas d\xE9" "finie dans le fichier de configuration\n");
    EXPECT_EQ(c.trace.find("len:"), std::string::npos);
}

// composeCommand joins javaArgs to the properties and the tail to the arguments. If it did so in
// the settings themselves, javaProps would read "-Da=1 -Db=2" after the first call and the second
// command would hold b=2 twice.
TEST(Compose, LeavesTheSettingsAsTheyWere)
{
    fakes::reset();
    Words words({"C:\\Korvex\\bin\\tessaron.exe"});
    StartupContext ctx;
    ctx.program.assign("tessaron");
    LaunchSettings settings;
    TraceLog log;
    std::string conf = "wrapper.java.additional.1=-Da=1\nkorvex.tessaron.java.1=b=2\n"
                       "korvex.tessaron.argument.1=-gui\nkorvex.tessaron.mainclass=M\n";
    FILE* file = fmemopen(&conf[0], conf.size(), "r");
    scanConfig(file, ctx, settings, log);
    fclose(file);
    Buf first, second;
    bool javaFound;
    ASSERT_EQ(composeCommand(words.input("x y"), ctx, settings, log, first, javaFound), 0);
    EXPECT_STREQ(settings.javaProps.text.c_str(), "-Da=1");
    EXPECT_STREQ(settings.arguments.text.c_str(), "-gui");
    EXPECT_FALSE(settings.javaBinDir.set);
    // A second command from the same settings takes nothing twice.
    ASSERT_EQ(composeCommand(words.input("x y"), ctx, settings, log, second, javaFound), 0);
    EXPECT_STREQ(second.c_str(), first.c_str());
    EXPECT_NE(std::string(first.c_str()).find("javaw -Da=1 -Db=2 -Dkorvex"), std::string::npos);
    EXPECT_NE(std::string(first.c_str()).find("  M -gui x y"), std::string::npos);
}

// The 2000 entries with their separators make 30,889 characters. Each stands on a line of its own,
// far below the 1023 bytes of a piece, so reading cuts none of them.
TEST(Compose, LongClassPathReachesTheCommandWhole)
{
    std::string conf;
    std::string joined;
    for (int i = 0; i < 2000; ++i) {
        std::string entry = "lib\\jar" + std::to_string(i) + ".jar";
        conf += "wrapper.java.classpath." + std::to_string(i) + "=" + entry + "\n";
        joined += (i ? ";" : "") + entry;
    }
    Composed c(conf + "korvex.tessaron.mainclass=M\n", "");
    EXPECT_NE(c.cmd.find(" -classpath \"" + joined + "\"  M"), std::string::npos);
}

// The whole launcher, started as tessaron.exe -d -h<home> from a scratch home
// whose wrapper.conf names main class M, with Windows answering the start
// with startError and giving systemText for it. The launcher's own folder,
// C:\Korvex\bin, holds javaw.exe unless javaInBin is false; a commandLength
// pads the tail with copies of character so that cmd has that many
// characters. A character of two bytes is one of code page 932, which
// Windows then uses.
struct Launched {
    std::string home, tail, cmd, log;
    int code;
    size_t padding = 0;  // the characters of the padding
    Launched(unsigned long startError, const char* systemText, bool javaInBin = true, size_t commandLength = 0,
             const char* character = "x")
    {
        fakes::reset();
        fakes::doubleByte = strlen(character) == 2;
        fakes::startError = startError;
        fakes::systemText = systemText;
        fakes::programPath = "C:\\Korvex\\bin\\tessaron.exe";
        if (javaInBin)
            fakes::files = {"C:\\Korvex\\bin\\javaw.exe"};
        home = scratchDir();
        EXPECT_EQ(chdir(home.c_str()), 0);  // a bare argv[0] puts the log here
        // Natively, "<home>\repository\conf\wrapper.conf" is one file in home.
        FILE* conf = fopen((home + "\\repository\\conf\\wrapper.conf").c_str(), "w");
        fputs("korvex.tessaron.mainclass=M\n", conf);
        fclose(conf);
        tail = "-d -h" + home;
        // With javaw.exe in the launcher's own folder the command carries its full path, while the
        // launcher property repeats argv[0] as it was typed, without a folder.
        cmd = std::string(javaInBin ? "C:\\Korvex\\bin\\javaw.exe" : "javaw") +
              " -Dkorvex.launcher.launcher=\"tessaron.exe\" -Dkorvex.launcher.program=\"tessaron\"  M " + tail;
        if (commandLength) {
            std::string text;
            // One character goes to the space before the padding. If cmd has 150 characters and
            // 32,766 are wanted, 32,615 are added. commandLength must exceed cmd.size(), or the
            // unsigned subtraction wraps round.
            for (padding = commandLength - cmd.size() - 1; text.size() < padding * strlen(character);)
                text += character;
            tail += " " + text;
            cmd += " " + text;
        }
        Words words({"tessaron.exe", "-d", "-h" + home});
        code = runLauncher(words.input(tail.c_str()));
        log = readFile(home + "tessaron.log");
    }
    // What the box and the log's ERROR block show for a start that failed or
    // was not tried, with detail below its first cause line.
    std::string notStarted(const std::string& detail) const
    {
        return "Impossible de lancer le programme \"tessaron\" \n(tessaron.exe " + tail +
               ")\n\nCause : \tLa commande Java n'a pas pu \xEAtre lanc\xE9" "e :\n\t" + detail + "\n";
    }
    // The log ends with the command as composed, then the failure.
    void expectLogEnd(const std::string& box) const
    {
        std::string end = "cmd:<" + cmd + ">\nERROR :\n" + box + "\n";
        // Without this stop, a log shorter than the expected end would make the subtraction below
        // wrap round and substr throw.
        ASSERT_GE(log.size(), end.size());
        EXPECT_EQ(log.substr(log.size() - end.size()), end);
    }
};

TEST(Start, SucceedsWithZeroOrReportsTheCommandAndTheSystemsReasonWithFour)
{
    struct {
        const char* name;
        unsigned long error;
        const char* systemText;
        const char* reason;  // null: no failure
    } cases[] = {
        {"started", 0, "", nullptr},
        {"file not found", 2, "Le fichier sp\xE9" "cifi\xE9 est introuvable.\r\n",
         "Le fichier sp\xE9" "cifi\xE9 est introuvable."},
        {"no text for the code", 193, "", "Erreur syst\xE8me 193"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Launched run(k.error, k.systemText);
        // A start that fails is recorded too, since the launcher has to try it to learn the error.
        EXPECT_EQ(fakes::started, std::vector<std::string>{run.cmd});
        std::string lastCmd = "cmd:<" + run.cmd + ">\n";
        if (!k.reason) {
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(fakes::boxes, std::vector<std::string>{});
            EXPECT_EQ(run.log.substr(run.log.size() - lastCmd.size()), lastCmd);
            continue;
        }
        EXPECT_EQ(run.code, 4);
        // The system is asked for the text of the very code the start gave. The line end of that
        // text is dropped, and an empty text is replaced by the number, as for 193.
        EXPECT_EQ(fakes::messageCodes, std::vector<unsigned long>{k.error});
        std::string box = run.notStarted(run.cmd + "\n\t" + k.reason);
        EXPECT_EQ(fakes::boxes, std::vector<std::string>{box});
        // The failure lands in the log after the command it names.
        run.expectLogEnd(box);
    }
}

// startError is 0 here, so the failure cannot come from a start: the launcher stops before trying
// one and asks for the system's text for kFileNotFoundError itself.
TEST(Start, ABareJavaFoundNowhereIsReportedAsWindowsReportsAMissingFileWithFour)
{
    Launched run(0, "File not found.\r\n", false);
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(fakes::started, std::vector<std::string>{});
    EXPECT_EQ(fakes::messageCodes, std::vector<unsigned long>{kFileNotFoundError});
    std::string box = run.notStarted(run.cmd + "\n\tFile not found.");
    EXPECT_EQ(fakes::boxes, std::vector<std::string>{box});
    run.expectLogEnd(box);
}

TEST(Start, ACommandLongerThanWindowsTakesIsReportedWithItsLengthAndNotStarted)
{
    // In code page 932 the limit counts the characters, not their bytes:
    // 32,766 of them take about 65,000 bytes and are started.
    const char* const single = "x";
    const char* const doubleByte = "\x82\xA0";  // hiragana a
    struct {
        size_t length;
        const char* character;
        bool started;
    } cases[] = {
        {32766, single, true}, {32767, single, false}, {32768, single, false},
        {32766, doubleByte, true}, {32767, doubleByte, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.length) + (k.character == single ? " single" : " double"));
        Launched run(0, "", true, k.length, k.character);
        // Checks the padding itself by taking off the second byte of each double-byte character.
        // With 32,615 of them after 151 single bytes, 65,381 bytes less 32,615 give 32,766
        // characters.
        ASSERT_EQ(run.cmd.size() - run.padding * (strlen(k.character) - 1), k.length);
        if (k.started) {
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(fakes::started, std::vector<std::string>{run.cmd});
            EXPECT_EQ(fakes::boxes, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(fakes::started, std::vector<std::string>{});
        // This report gives the length in place of the command, while the log still holds the
        // command whole.
        std::string box = run.notStarted("Elle compte " + std::to_string(k.length) +
                                         " caract\xE8res ; Windows en accepte au plus 32766");
        EXPECT_EQ(fakes::boxes, std::vector<std::string>{box});
        run.expectLogEnd(box);
    }
}

// With -d the launcher writes its log in every case, so a log left open would show as one more
// descriptor after runLauncher returns. The first count is taken once the test's own configuration
// file is closed.
TEST(Start, EveryWayOutClosesTheLog)
{
    struct {
        const char* name;
        const char* conf;  // wrapper.conf, null for none
        bool hasHome;      // -h<home>, else no current directory either
        unsigned long startError;
        int code;
        bool javaInBin = true;
    } cases[] = {
        {"started", "korvex.tessaron.mainclass=M\n", true, 0, 0},
        {"no home (usage report)", nullptr, false, 0, 2},
        {"no wrapper.conf", nullptr, true, 0, 1},
        {"no main class", "wrapper.java.command=java\n", true, 0, 3},
        {"java not started", "korvex.tessaron.mainclass=M\n", true, 2, 4},
        {"java found nowhere", "korvex.tessaron.mainclass=M\n", true, 0, 4, false},
    };
    for (const auto& k : cases) {
        fakes::reset();
        fakes::startError = k.startError;
        fakes::programPath = "C:\\Korvex\\bin\\tessaron.exe";
        if (k.javaInBin)
            fakes::files = {"C:\\Korvex\\bin\\javaw.exe"};
        std::string home = scratchDir();
        ASSERT_EQ(chdir(home.c_str()), 0);  // a bare argv[0] puts the log here
        if (k.conf) {
            FILE* conf = fopen((home + "\\repository\\conf\\wrapper.conf").c_str(), "w");
            fputs(k.conf, conf);
            fclose(conf);
        }
        std::vector<std::string> argv = {"tessaron.exe", "-d"};
        if (k.hasHome)
            argv.push_back("-h" + home);
        Words words(argv);
        int open = openDescriptors();
        // Without -h, a null current directory leaves the launcher no home to fall back on, which
        // gives the usage report and code 2.
        EXPECT_EQ(runLauncher(words.input("-d", k.hasHome ? "C:\\Work" : nullptr)), k.code) << k.name;
        EXPECT_EQ(openDescriptors(), open) << k.name;
        // Without this check, a log that was never opened would pass the descriptor comparison as
        // well.
        EXPECT_NE(readFile(home + "tessaron.log").find("argv[0]:<tessaron.exe>"), std::string::npos)
            << k.name;
    }
}

}  // namespace
