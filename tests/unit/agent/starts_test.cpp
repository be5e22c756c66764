// Where and how the agent starts its programs: the service commands through
// the consent prompt when the token needs it, the installation's programs
// in its bin folder.
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

using Words = std::vector<std::wstring>;
using Elevated = std::vector<std::pair<std::wstring, std::wstring>>;

const TokenFacts kBeforeVista{};
const TokenFacts kElevatedAdmin{true, true, kElevationFull, true};
const TokenFacts kFilteredAdmin{true, false, kElevationLimited, true};
// UAC switched off but not yet restarted: the token is still a filtered one.
const TokenFacts kFilteredAdminUacOffPending{true, false, kElevationLimited, false};
const TokenFacts kStandardUser{true, false, kElevationDefault, true};
const TokenFacts kStandardUserUacOff{true, false, kElevationDefault, false};
const TokenFacts kAdminUacOff{true, true, kElevationDefault, false};

struct ServiceCase {
    const char* name;
    TokenFacts token;
    const wchar_t* systemFolder;
    const wchar_t* status;  // the status reply before the choice; nullptr: none applied
    Words started;          // CreateProcess command lines, each in the agent's own folder
    Elevated elevated;      // runas: program and parameters
};

class ServiceCommand : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceCommand, StartsNetDirectlyOrThroughTheConsentPrompt)
{
    const ServiceCase& c = GetParam();
    fakes::reset();
    Form1 f;
    ReadCommandLine(f, "D:\\T\\bin\\tessaron.exe*http://h/", c.systemFolder, kOwnProgram, nullptr);
    LoadTexts(f);
    if (c.status) {
        fakes::replies = {c.status};
        MenuOpening(f);
    }
    fakes::token = c.token;
    MenuCommand(f, mnuTrayStopStart);
    EXPECT_EQ(fakes::started, c.started);
    EXPECT_EQ(fakes::startedIn, Words(c.started.size(), kOwnFolder));
    EXPECT_EQ(fakes::elevated, c.elevated);
}

const wchar_t kRunning[] = L"1*2*3*4";
const wchar_t kStopped[] = L"";
#define SPACED L"C:\\My Windows\\system32"

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceCommand,
    ::testing::Values(
        ServiceCase{"BeforeVista", kBeforeVista, kSystemFolder, kRunning, {SYSTEM_NET L" stop TESSARON"}, {}},
        ServiceCase{"ElevatedAdmin", kElevatedAdmin, kSystemFolder, kStopped, {SYSTEM_NET L" start TESSARON"}, {}},
        ServiceCase{"AdminWithUacOff", kAdminUacOff, kSystemFolder, kRunning, {SYSTEM_NET L" stop TESSARON"}, {}},
        ServiceCase{"StandardUserWithUacOff", kStandardUserUacOff, kSystemFolder, kRunning,
                    {SYSTEM_NET L" stop TESSARON"}, {}},
        ServiceCase{"FilteredAdmin", kFilteredAdmin, kSystemFolder, kRunning, {}, {{SYSTEM_NET, L"stop TESSARON"}}},
        ServiceCase{"FilteredAdminUacOffPending", kFilteredAdminUacOffPending, kSystemFolder, kStopped, {},
                    {{SYSTEM_NET, L"start TESSARON"}}},
        ServiceCase{"StandardUserOverTheShoulder", kStandardUser, kSystemFolder, kStopped, {},
                    {{SYSTEM_NET, L"start TESSARON"}}},
        // A system folder with a space: quoted on the command line, as it is for the shell.
        ServiceCase{"SpacedFolderDirect", kElevatedAdmin, SPACED, kRunning,
                    {L"\"" SPACED L"\\net.exe\" stop TESSARON"}, {}},
        ServiceCase{"SpacedFolderElevated", kFilteredAdmin, SPACED L"\\", kRunning, {},
                    {{SPACED L"\\net.exe", L"stop TESSARON"}}},
        // No system folder known: net through the search path, as a last resort.
        ServiceCase{"NoSystemFolder", kElevatedAdmin, L"", kRunning, {L"net.exe stop TESSARON"}, {}},
        ServiceCase{"NothingBeforeAStatusReply", kFilteredAdmin, kSystemFolder, nullptr, {}, {}},
        ServiceCase{"NothingBeforeAStatusReplyDirect", kElevatedAdmin, kSystemFolder, L"DELAYED", {}, {}}),
    [](const ::testing::TestParamInfo<ServiceCase>& info) { return std::string(info.param.name); });

struct FolderCase {
    const char* name;
    const char* commandLine;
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
    MenuOpening(f);
    MenuCommand(f, mnuTrayAbout);
    PollServer(f, true);
    MenuCommand(f, mnuTrayStopStart);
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
        FolderCase{"Default", "", L"C:\\Program Files\\Tessaron\\bin"},
        FolderCase{"DerivedFromMainProgram", "D:\\Apps\\Tessaron\\bin\\tessaron.exe -x", L"D:\\Apps\\Tessaron\\bin"},
        FolderCase{"MainProgramElsewhere", "D:\\Other\\tessaron.exe*http://h/*D:\\T", L"D:\\T\\bin"},
        FolderCase{"MainProgramAtDriveRoot", "C:\\tessaron.exe", L"C:\\Program Files\\Tessaron\\bin"},
        // The quote that opens the whole argument string is no part of the folder.
        FolderCase{"QuotedWholeTwoFields", "\"C:\\K 1\\bin\\t.exe*http://h/\"", L"C:\\K 1\\bin"},
        FolderCase{"QuotedWholeThreeFields", "\"C:\\K\\bin\\t.exe*http://h/*C:\\K\"", L"C:\\K\\bin"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// Each start goes through the call of its kind, and through no other: a
// core that sent the About or the service's start into the updater's job,
// or the updater into a plain start, would fail here.
struct CallCase {
    const char* name;
    TokenFacts token;
    const wchar_t* poll;  // the poll's reply; nullptr: the entry is chosen instead
    MenuEntry entry;
    const char* call;
};

class StartCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(StartCall, GoesThroughTheCallOfItsKind)
{
    const CallCase& c = GetParam();
    Form1 f;
    startForm(f, "D:\\T\\bin\\tessaron.exe*http://h/");
    fakes::replies = {L""};  // stopped: the service entry starts it
    MenuOpening(f);
    fakes::token = c.token;
    fakes::startCalls.clear();
    if (c.poll) {
        fakes::replies = {c.poll};
        PollServer(f, true);
    } else {
        MenuCommand(f, c.entry);
    }
    EXPECT_EQ(fakes::startCalls, std::vector<std::string>{c.call});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartCall,
    ::testing::Values(CallCase{"About", kElevatedAdmin, nullptr, mnuTrayAbout, "StartProgram"},
                      CallCase{"ServiceStart", kElevatedAdmin, nullptr, mnuTrayStopStart, "StartProgram"},
                      CallCase{"ServiceStartWithConsent", kFilteredAdmin, nullptr, mnuTrayStopStart, "StartElevated"},
                      CallCase{"Update", kElevatedAdmin, L"1*2*3*UPDATE", mnuTrayAbout, "StartUpdater"},
                      CallCase{"Notice", kElevatedAdmin, L"1*2*3*4*5*6*notice", mnuTrayAbout, "StartNotice"}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

}  // namespace
