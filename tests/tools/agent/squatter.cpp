// squatter: makes the agents' close event before any agent does, with an
// owner and access list of the test's choosing, as another program could.
//   squatter SDDL GOFILE STOPFILE
// Creates the event with the security descriptor SDDL and prints "made " and
// its owner and access list as read back (SDDL); once GOFILE exists it sets
// the event and prints "set"; it holds the event until STOPFILE exists.
// Exit code 0, 1 when the event existed already, could not be set or
// STOPFILE did not come within five minutes, 2 on bad use.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include "buf.h"
#include "resource.h"

namespace {

void out(const Buf& text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// What the event's owner and access list are now, as SDDL.
bool describe(HANDLE event, Buf& line)
{
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    char* text = nullptr;
    if (GetSecurityInfo(event, SE_KERNEL_OBJECT, what, nullptr, nullptr, nullptr, nullptr, &descriptor) !=
        ERROR_SUCCESS)
        return false;
    bool done = ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, what, &text, nullptr);
    if (done) {
        line.append(text);
        LocalFree(text);
    }
    LocalFree(descriptor);
    return done;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(argv[1], SDDL_REVISION_1, &descriptor, nullptr))
        return 2;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    HANDLE event = CreateEventA(&attributes, TRUE, FALSE, AGENT_CLOSE_EVENT);
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    LocalFree(descriptor);
    Buf line("made ");
    if (!event || existed || !describe(event, line))
        return 1;
    out(line.appendChar('\n'));
    bool set = false;
    for (DWORD start = GetTickCount(); !exists(argv[3]); Sleep(20)) {
        if (GetTickCount() - start > 300000)
            return 1;
        if (!set && exists(argv[2])) {
            if (!SetEvent(event))
                return 1;
            set = true;
            out(Buf("set\n"));
        }
    }
    CloseHandle(event);
    return 0;
}
