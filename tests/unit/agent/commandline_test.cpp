/*
 * Checks how ReadCommandLine splits one narrow string at '*' into main program, base URL and home
 * folder, and how it composes the other programs, the web addresses and the service commands from
 * those. Two tables of cases each run through one parameterized test that compares the resulting
 * Form1 fields as strings, and plain tests cover the composed addresses and the machine-wide
 * server URL. Each case fills a new Form1, so nothing carries over between them. What the command
 * line gives comes first, then the agent's own folder or the machine URL, and last the built-in
 * defaults.
 */
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

struct Case {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique
    // there and keep to letters, digits and underscores.
    const char* name;
    // Narrow bytes, as the agent receives them, while the expected paths are wide.
    const char* commandLine;
    const wchar_t* mainProgram;
    const char* baseUrl;
    const wchar_t* installDir;
    const wchar_t* updateProgram;
    const wchar_t* infoProgram;
};

class CommandLine : public ::testing::TestWithParam<Case> {};

// Passes no machine URL, so a row without a second field has to end up with the built-in address.
TEST_P(CommandLine, GivesFieldsAndDefaults)
{
    const Case& c = GetParam();
    Form1 f;
    // A value other than the expected 2, so that the check below proves the count is written and
    // not just left alone.
    f.pollCount = 7;
    // Rows such as Empty expect the default home, so kOwnProgram must not lie in the bin folder of
    // some other home.
    ReadCommandLine(f, c.commandLine, kSystemFolder, kOwnProgram, nullptr);
    EXPECT_EQ(str(f.mainProgram), c.mainProgram);
    EXPECT_EQ(str(f.baseUrl), c.baseUrl);
    EXPECT_EQ(str(f.installDir), c.installDir);
    EXPECT_EQ(str(f.updateProgram), c.updateProgram);
    EXPECT_EQ(str(f.infoProgram), c.infoProgram);
    // The count starts level with its limit, which makes the first regular tick after the start
    // due for a poll.
    EXPECT_EQ(f.pollCount, 2);
    EXPECT_EQ(f.pollLimit, 2);
}

// Macros and not constants, because the rows join them to neighbouring literals at compile time:
// L"\"" DEFAULT_DIR L"bin\\info.exe\"" is a single string.
#define DEFAULT_DIR L"C:\\Program Files\\Tessaron\\"
#define DEFAULT_URL "http://127.0.0.1:8080/"

// Without a third field the home is the folder above the main program's bin:
// D:\Apps\Tessaron\bin\tessaron.exe gives D:\Apps\Tessaron\, while C:\tessaron.exe and a bare name
// give the default. A third field loses one closing quote and then gets a backslash if it lacks
// one: D:\T" becomes D:\T\, but D:\T\"" keeps its inner quote and becomes D:\T\"\. Composed
// programs are quoted when their path holds a space, and a path that already opens with a quote
// just gets the closing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        // The default folder holds a space: composed programs are quoted.
        Case{"Empty", "", L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"", DEFAULT_URL, DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"OnlyMainProgram", "D:\\Apps\\Tessaron\\bin\\tessaron.exe",
             L"D:\\Apps\\Tessaron\\bin\\tessaron.exe", DEFAULT_URL, L"D:\\Apps\\Tessaron\\",
             L"D:\\Apps\\Tessaron\\bin\\vellup.exe", L"D:\\Apps\\Tessaron\\bin\\info.exe"},
        Case{"MainProgramAtDriveRoot", "C:\\tessaron.exe", L"C:\\tessaron.exe", DEFAULT_URL,
             DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"BareMainProgram", "tessaron.exe", L"tessaron.exe", DEFAULT_URL, DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        // A main program given on the command line stays exactly as given.
        Case{"MainProgramWithSpaceStaysUnquoted", "C:\\Program Files\\T\\bin\\tessaron.exe",
             L"C:\\Program Files\\T\\bin\\tessaron.exe", DEFAULT_URL, L"C:\\Program Files\\T\\",
             L"\"C:\\Program Files\\T\\bin\\vellup.exe\"", L"\"C:\\Program Files\\T\\bin\\info.exe\""},
        Case{"ThirdFieldGetsBackslash", "m.exe*http://h:1/*D:\\Apps\\Tessaron", L"m.exe", "http://h:1/",
             L"D:\\Apps\\Tessaron\\", L"D:\\Apps\\Tessaron\\bin\\vellup.exe",
             L"D:\\Apps\\Tessaron\\bin\\info.exe"},
        Case{"ThirdFieldLosesOnlyItsQuote", "m.exe*http://h/*D:\\T\\\"\"", L"m.exe", "http://h/",
             L"D:\\T\\\"\\", L"D:\\T\\\"\\bin\\vellup.exe",
             L"D:\\T\\\"\\bin\\info.exe"},
        Case{"ThirdFieldQuoteBeforeBackslash", "m.exe*http://h/*D:\\T\"", L"m.exe", "http://h/",
             L"D:\\T\\", L"D:\\T\\bin\\vellup.exe", L"D:\\T\\bin\\info.exe"},
        Case{"BaseUrlGetsSlash", "m.exe*http://h:1", L"m.exe", "http://h:1/", DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"BaseUrlLosesQuoteThenGetsSlash", "m.exe*http://h:1\"", L"m.exe", "http://h:1/",
             DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"QuotedWholeThreeFields", "\"C:\\K\\bin\\t.exe*http://h/*C:\\K\"", L"\"C:\\K\\bin\\t.exe",
             "http://h/", L"C:\\K\\", L"C:\\K\\bin\\vellup.exe", L"C:\\K\\bin\\info.exe"},
        // The derived folder opens with the quote: composed programs get the closing one.
        Case{"QuotedWholeTwoFields", "\"C:\\K\\bin\\t.exe*http://h/\"", L"\"C:\\K\\bin\\t.exe",
             "http://h/", L"\"C:\\K\\", L"\"C:\\K\\bin\\vellup.exe\"", L"\"C:\\K\\bin\\info.exe\""},
        Case{"QuotedWholeOneField", "\"C:\\Program Files\\T\\bin\\t.exe\"",
             L"\"C:\\Program Files\\T\\bin\\t.exe\"", DEFAULT_URL, L"\"C:\\Program Files\\T\\",
             L"\"C:\\Program Files\\T\\bin\\vellup.exe\"", L"\"C:\\Program Files\\T\\bin\\info.exe\""},
        Case{"FourthFieldIgnored", "m.exe*http://h/*C:\\K\\*extra*more", L"m.exe", "http://h/",
             L"C:\\K\\", L"C:\\K\\bin\\vellup.exe", L"C:\\K\\bin\\info.exe"},
        Case{"EmptyFieldsTakeDefaults", "**", L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"", DEFAULT_URL,
             DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"SpacesAreKept", " m.exe * http://h/", L" m.exe ", " http://h/", DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        // The paths become Unicode through the code page; the base URL keeps its bytes.
        Case{"PathsThroughTheCodePageBaseUrlAsGiven", "D:\\Caf\xE9\x80\\bin\\t.exe*http://h/caf\xE9\x80",
             L"D:\\Caf\u00E9\u20AC\\bin\\t.exe", "http://h/caf\xE9\x80/", L"D:\\Caf\u00E9\u20AC\\",
             L"D:\\Caf\u00E9\u20AC\\bin\\vellup.exe", L"D:\\Caf\u00E9\u20AC\\bin\\info.exe"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Unlike Case, varies the agent's own path as well, and expects the bin folder in place of the
// updater and info programs.
struct HomeCase {
    const char* name;
    const char* commandLine;
    // May be nullptr for a path that could not be found out; the home then falls back to the
    // default.
    const wchar_t* ownProgram;  // the agent's own executable
    const wchar_t* installDir;
    const wchar_t* mainProgram;
    // Has neither a closing backslash nor quotes, even in the rows where the main program inside
    // it must be quoted.
    const wchar_t* binFolder;
};

class HomeFolder : public ::testing::TestWithParam<HomeCase> {};

// The agent's own folder gives the home only when the command line names
// neither the main program nor the home.
TEST_P(HomeFolder, ComesFromTheAgentsBinFolderWhenNothingNamesIt)
{
    const HomeCase& c = GetParam();
    Form1 f;
    ReadCommandLine(f, c.commandLine, kSystemFolder, c.ownProgram, nullptr);
    EXPECT_EQ(str(f.installDir), c.installDir);
    EXPECT_EQ(str(f.mainProgram), c.mainProgram);
    EXPECT_EQ(str(f.binFolder), c.binFolder);
}

// Holds spaces, so one row shows the same home bare as a folder and quoted as part of a program.
#define X86_DIR L"C:\\Program Files (x86)\\Tessaron\\"

// The agent's folder must be called exactly bin in any case: Bin and BIN count, robin and bins do
// not. The home is what stands before it, so C:\bin\a.exe gives C:\, and the programs are composed
// with a lower-case bin whatever the agent's path had. A base URL alone, or empty fields as in
// "**", still leaves the home to the agent's folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeFolder,
    ::testing::Values(
        HomeCase{"NoCommandLine", "", L"C:\\X\\bin\\TessaronAgent.exe", L"C:\\X\\", L"C:\\X\\bin\\tessaron.exe",
                 L"C:\\X\\bin"},
        HomeCase{"FolderWithSpaces", "", X86_DIR L"bin\\TessaronAgent.exe", X86_DIR,
                 L"\"" X86_DIR L"bin\\tessaron.exe\"", X86_DIR L"bin"},
        HomeCase{"BinInAnyCase", "", L"D:\\T\\Bin\\TessaronAgent.exe", L"D:\\T\\", L"D:\\T\\bin\\tessaron.exe",
                 L"D:\\T\\bin"},
        HomeCase{"OnlyABaseUrl", "*http://h/", L"C:\\X\\BIN\\a.exe", L"C:\\X\\", L"C:\\X\\bin\\tessaron.exe",
                 L"C:\\X\\bin"},
        HomeCase{"EmptyFields", "**", L"C:\\X\\bin\\a.exe", L"C:\\X\\", L"C:\\X\\bin\\tessaron.exe",
                 L"C:\\X\\bin"},
        HomeCase{"BinAtTheDriveRoot", "", L"C:\\bin\\a.exe", L"C:\\", L"C:\\bin\\tessaron.exe", L"C:\\bin"},
        HomeCase{"NotInBin", "", L"C:\\X\\tools\\a.exe", DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"",
                 DEFAULT_DIR L"bin"},
        HomeCase{"InAFolderThatEndsInBin", "", L"C:\\X\\robin\\a.exe", DEFAULT_DIR,
                 L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"", DEFAULT_DIR L"bin"},
        HomeCase{"InAFolderThatBeginsWithBin", "", L"C:\\X\\bins\\a.exe", DEFAULT_DIR,
                 L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"", DEFAULT_DIR L"bin"},
        HomeCase{"OwnPathUnknown", "", nullptr, DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"",
                 DEFAULT_DIR L"bin"},
        // A command line keeps its meaning.
        HomeCase{"MainProgramGivesTheHome", "D:\\T\\bin\\t.exe", L"C:\\X\\bin\\a.exe", L"D:\\T\\",
                 L"D:\\T\\bin\\t.exe", L"D:\\T\\bin"},
        HomeCase{"MainProgramWithoutAFolderGivesTheDefault", "t.exe", L"C:\\X\\bin\\a.exe", DEFAULT_DIR,
                 L"t.exe", DEFAULT_DIR L"bin"},
        HomeCase{"HomeGiven", "*http://h/*D:\\T", L"C:\\X\\bin\\a.exe", L"D:\\T\\",
                 L"D:\\T\\bin\\tessaron.exe", L"D:\\T\\bin"}),
    [](const ::testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

// A plain test can share the suite name because the table above is registered as
// Cases/CommandLine.
TEST(CommandLine, BuildsAddressesAndCommandsFromTheFields)
{
    Form1 f;
    // Both fields are filled beforehand so that the checks at the end prove that ReadCommandLine
    // clears them.
    f.serviceCommand.assign(L"x");
    f.filterUrl.assign("y");
    ReadCommandLine(f, "m.exe*http://h:9/x", kSystemFolder, kOwnProgram, nullptr);
    EXPECT_EQ(str(f.agentUrl), "http://h:9/x/tessaron/agent.jsp");
    EXPECT_EQ(str(f.adminUrl), "http://h:9/x/tessaron/status.jsp");
    EXPECT_EQ(str(f.pauseUrl), "http://h:9/x/tessaron/agent.jsp?cmd=PASSTHRU");
    EXPECT_EQ(str(f.activateUrl), "http://h:9/x/tessaron/agent.jsp?cmd=ACTIVE");
    EXPECT_EQ(str(f.serviceName), L"TESSARON");
    EXPECT_EQ(str(f.netProgram), SYSTEM_NET);
    EXPECT_EQ(str(f.startCommand), SYSTEM_NET L" start TESSARON");
    EXPECT_EQ(str(f.stopCommand), SYSTEM_NET L" stop TESSARON");
    EXPECT_TRUE(f.serviceCommand.empty());
    EXPECT_TRUE(f.filterUrl.empty());
}

}  // namespace

// The machine's ServerUrl stands in only for a base URL that the command line does not give.
TEST(CommandLine, MachineServerUrlWhereTheCommandLineGivesNoBaseUrl)
{
    const struct {
        const char* commandLine;
        // Both nullptr and an empty string mean that the machine has none, which leaves the
        // built-in address.
        const char* machineUrl;
        const char* baseUrl;
    } cases[] = {
        {"", "http://127.0.0.1:18080/", "http://127.0.0.1:18080/"},
        {"C:\\T\\bin\\t.exe", "http://127.0.0.1:18080", "http://127.0.0.1:18080/"},
        {"C:\\T\\bin\\t.exe**C:\\T", "https://srv:8443/app", "https://srv:8443/app/"},
        {"C:\\T\\bin\\t.exe*http://h:9/", "http://127.0.0.1:18080/", "http://h:9/"},
        {"", "", "http://127.0.0.1:8080/"},
        {"", nullptr, "http://127.0.0.1:8080/"},
    };
    for (const auto& c : cases) {
        Form1 f;
        ReadCommandLine(f, c.commandLine, kSystemFolder, kOwnProgram, c.machineUrl);
        EXPECT_EQ(str(f.baseUrl), c.baseUrl) << c.commandLine << " / " << (c.machineUrl ? c.machineUrl : "none");
        // Checks a composed address as well, since it would still point at the default server if
        // it were built before the machine URL was taken.
        EXPECT_EQ(str(f.agentUrl), std::string(c.baseUrl) + "tessaron/agent.jsp");
    }
}
