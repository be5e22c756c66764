// Where the agent starts its programs: the installation's programs in its
// bin folder, net in the agent's own.
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

using Words = std::vector<std::wstring>;

struct FolderCase {
    const char* name;
    const wchar_t* commandLine;
    const wchar_t* binFolder;
};

class StartFolder : public ::testing::TestWithParam<FolderCase> {};

// The main program, the updater and the info program start in bin, whatever
// the agent's own current folder; net keeps the agent's.
TEST_P(StartFolder, ProgramsStartInBin)
{
    const FolderCase& c = GetParam();
    Form1 f;
    startForm(f, c.commandLine);
    EXPECT_EQ(str(f.binFolder), c.binFolder);
    fakes::replies = {L"1*2*3*4", L"1*2*3*UPDATE*5*6*notice"};
    MenuOpening(f, fakes::ports);
    MenuCommand(f, fakes::ports, mnuTrayAbout);
    PollServer(f, fakes::ports, true);
    MenuCommand(f, fakes::ports, mnuTrayStopStart);
    ASSERT_EQ(fakes::started.size(), 4u);
    EXPECT_EQ(fakes::started[0], str(f.mainProgram));
    EXPECT_EQ(fakes::started[1], str(f.updateProgram));
    EXPECT_EQ(fakes::started[2], str(f.infoProgram) + L" \"notice\"");
    EXPECT_EQ(fakes::started[3], str(f.stopCommand));
    EXPECT_EQ(fakes::startedIn, (Words{c.binFolder, c.binFolder, c.binFolder, kOwnFolder}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFolder,
    ::testing::Values(
        FolderCase{"Default", L"", L"C:\\Program Files\\Tessaron\\bin"},
        FolderCase{"DerivedFromMainProgram", L"D:\\Apps\\Tessaron\\bin\\tessaron.exe -x", L"D:\\Apps\\Tessaron\\bin"},
        FolderCase{"MainProgramElsewhere", L"D:\\Other\\tessaron.exe*http://h/*D:\\T", L"D:\\T\\bin"},
        FolderCase{"MainProgramAtDriveRoot", L"C:\\tessaron.exe", L"C:\\Program Files\\Tessaron\\bin"},
        // The quote that opens the whole argument string is no part of the folder.
        FolderCase{"QuotedWholeTwoFields", L"\"C:\\K 1\\bin\\t.exe*http://h/\"", L"C:\\K 1\\bin"},
        FolderCase{"QuotedWholeThreeFields", L"\"C:\\K\\bin\\t.exe*http://h/*C:\\K\"", L"C:\\K\\bin"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
