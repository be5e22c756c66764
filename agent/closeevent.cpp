// The setup and the uninstaller end every running agent before they replace
// or remove its files, and every user who is logged on runs one, each in a
// session of its own. Window messages reach only the windows of the
// sender's own desktop, and a Local name only its own session: a named
// event in the Global namespace is seen from every session. The setup sets
// it, waits for the agents to end and resets it before it starts a new one.
//
// Its access list lets SYSTEM and the Administrators set it; everyone else
// may only wait on it (SYNCHRONIZE), so that no user can end other users'
// agents. OWNER RIGHTS gets no more than that either: a standard user's agent
// that happens to create the event becomes its owner, and an owner otherwise
// keeps the right to rewrite the access list (WRITE_DAC) whatever it says.
#include "closeevent.h"

#include <sddl.h>

#include "resource.h"

HANDLE OpenCloseEvent()
{
    // EVENT_ALL_ACCESS to SYSTEM and Administrators; SYNCHRONIZE to
    // Authenticated Users and to OWNER RIGHTS (S-1-3-4).
    static const char kAccess[] =
        "D:(A;;0x1F0003;;;SY)(A;;0x1F0003;;;BA)(A;;0x100000;;;AU)(A;;0x100000;;;S-1-3-4)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    HANDLE event = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(kAccess, SDDL_REVISION_1, &descriptor, nullptr)) {
        SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
        event = CreateEventA(&attributes, TRUE, FALSE, AGENT_CLOSE_EVENT);
        LocalFree(descriptor);
    }
    // Made already by an agent of another user, or by the setup: a standard
    // user may only wait on it, which is all the agent does.
    return event ? event : OpenEventA(SYNCHRONIZE, FALSE, AGENT_CLOSE_EVENT);
}
