#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

struct Case {
    const char* name;
    const wchar_t* commandLine;
    const wchar_t* mainProgram;
    const wchar_t* baseUrl;
    const wchar_t* installDir;
    const wchar_t* updateProgram;
    const wchar_t* infoProgram;
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, GivesFieldsAndDefaults)
{
    const Case& c = GetParam();
    Form1 f;
    f.pollCount = 7;
    ReadCommandLine(f, c.commandLine, kSystemFolder);
    EXPECT_EQ(str(f.mainProgram), c.mainProgram);
    EXPECT_EQ(str(f.baseUrl), c.baseUrl);
    EXPECT_EQ(str(f.installDir), c.installDir);
    EXPECT_EQ(str(f.updateProgram), c.updateProgram);
    EXPECT_EQ(str(f.infoProgram), c.infoProgram);
    EXPECT_EQ(f.pollCount, 2);
    EXPECT_EQ(f.pollLimit, 2);
}

#define DEFAULT_DIR L"C:\\Program Files\\Tessaron\\"
#define DEFAULT_URL L"http://127.0.0.1:8080/"

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        // The default folder holds a space: composed programs are quoted.
        Case{"Empty", L"", L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"", DEFAULT_URL, DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"OnlyMainProgram", L"D:\\Apps\\Tessaron\\bin\\tessaron.exe",
             L"D:\\Apps\\Tessaron\\bin\\tessaron.exe", DEFAULT_URL, L"D:\\Apps\\Tessaron\\",
             L"D:\\Apps\\Tessaron\\bin\\vellup.exe", L"D:\\Apps\\Tessaron\\bin\\info.exe"},
        Case{"MainProgramAtDriveRoot", L"C:\\tessaron.exe", L"C:\\tessaron.exe", DEFAULT_URL,
             DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"BareMainProgram", L"tessaron.exe", L"tessaron.exe", DEFAULT_URL, DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        // A main program given on the command line stays exactly as given.
        Case{"MainProgramWithSpaceStaysUnquoted", L"C:\\Program Files\\T\\bin\\tessaron.exe",
             L"C:\\Program Files\\T\\bin\\tessaron.exe", DEFAULT_URL, L"C:\\Program Files\\T\\",
             L"\"C:\\Program Files\\T\\bin\\vellup.exe\"", L"\"C:\\Program Files\\T\\bin\\info.exe\""},
        Case{"ThirdFieldGetsBackslash", L"m.exe*http://h:1/*D:\\Apps\\Tessaron", L"m.exe", L"http://h:1/",
             L"D:\\Apps\\Tessaron\\", L"D:\\Apps\\Tessaron\\bin\\vellup.exe",
             L"D:\\Apps\\Tessaron\\bin\\info.exe"},
        Case{"ThirdFieldLosesOnlyItsQuote", L"m.exe*http://h/*D:\\T\\\"\"", L"m.exe", L"http://h/",
             L"D:\\T\\\"\\", L"D:\\T\\\"\\bin\\vellup.exe",
             L"D:\\T\\\"\\bin\\info.exe"},
        Case{"ThirdFieldQuoteBeforeBackslash", L"m.exe*http://h/*D:\\T\"", L"m.exe", L"http://h/",
             L"D:\\T\\", L"D:\\T\\bin\\vellup.exe", L"D:\\T\\bin\\info.exe"},
        Case{"BaseUrlGetsSlash", L"m.exe*http://h:1", L"m.exe", L"http://h:1/", DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"BaseUrlLosesQuoteThenGetsSlash", L"m.exe*http://h:1\"", L"m.exe", L"http://h:1/",
             DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"QuotedWholeThreeFields", L"\"C:\\K\\bin\\t.exe*http://h/*C:\\K\"", L"\"C:\\K\\bin\\t.exe",
             L"http://h/", L"C:\\K\\", L"C:\\K\\bin\\vellup.exe", L"C:\\K\\bin\\info.exe"},
        // The derived folder opens with the quote: composed programs get the closing one.
        Case{"QuotedWholeTwoFields", L"\"C:\\K\\bin\\t.exe*http://h/\"", L"\"C:\\K\\bin\\t.exe",
             L"http://h/", L"\"C:\\K\\", L"\"C:\\K\\bin\\vellup.exe\"", L"\"C:\\K\\bin\\info.exe\""},
        Case{"QuotedWholeOneField", L"\"C:\\Program Files\\T\\bin\\t.exe\"",
             L"\"C:\\Program Files\\T\\bin\\t.exe\"", DEFAULT_URL, L"\"C:\\Program Files\\T\\",
             L"\"C:\\Program Files\\T\\bin\\vellup.exe\"", L"\"C:\\Program Files\\T\\bin\\info.exe\""},
        Case{"FourthFieldIgnored", L"m.exe*http://h/*C:\\K\\*extra*more", L"m.exe", L"http://h/",
             L"C:\\K\\", L"C:\\K\\bin\\vellup.exe", L"C:\\K\\bin\\info.exe"},
        Case{"EmptyFieldsTakeDefaults", L"**", L"\"" DEFAULT_DIR L"bin\\tessaron.exe\"", DEFAULT_URL,
             DEFAULT_DIR, L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""},
        Case{"SpacesAreKept", L" m.exe * http://h/", L" m.exe ", L" http://h/", DEFAULT_DIR,
             L"\"" DEFAULT_DIR L"bin\\vellup.exe\"", L"\"" DEFAULT_DIR L"bin\\info.exe\""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLine, BuildsAddressesAndCommandsFromTheFields)
{
    Form1 f;
    f.serviceCommand.assign(L"x");
    f.filterUrl.assign(L"y");
    ReadCommandLine(f, L"m.exe*http://h:9/x", kSystemFolder);
    EXPECT_EQ(str(f.agentUrl), L"http://h:9/x/tessaron/agent.jsp");
    EXPECT_EQ(str(f.adminUrl), L"http://h:9/x/tessaron/status.jsp");
    EXPECT_EQ(str(f.pauseUrl), L"http://h:9/x/tessaron/agent.jsp?cmd=PASSTHRU");
    EXPECT_EQ(str(f.activateUrl), L"http://h:9/x/tessaron/agent.jsp?cmd=ACTIVE");
    EXPECT_EQ(str(f.serviceName), L"TESSARON");
    EXPECT_EQ(str(f.netProgram), SYSTEM_NET);
    EXPECT_EQ(str(f.startCommand), SYSTEM_NET L" start TESSARON");
    EXPECT_EQ(str(f.stopCommand), SYSTEM_NET L" stop TESSARON");
    EXPECT_TRUE(f.serviceCommand.empty());
    EXPECT_TRUE(f.filterUrl.empty());
}

}  // namespace
