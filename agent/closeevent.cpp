// The setup and the uninstaller end every running agent before they replace
// or remove its files, and every user who is logged on runs one, each in a
// session of its own. Window messages reach only the windows of the
// sender's own desktop, and a Local name only its own session: a named
// event in the Global namespace is seen from every session. The setup sets
// it, waits for the agents to end and resets it before it starts a new one.
//
// Whoever makes the event first is its owner and holds a handle with every
// right, whatever its access list says; and anyone may make it. So the
// agent makes it only as the Administrators' (owner BA, which Windows lets
// only an elevated administrator's or SYSTEM's token name), and waits on the
// event that it made or found only when closetrust.h's rule trusts its owner
// and access list. An event that a user made first has him as owner: the
// agent runs without it, and the setup ends such an agent another way.
#include "closeevent.h"

#include <aclapi.h>
#include <sddl.h>

#include "closetrust.h"
#include "resource.h"

namespace {

CloseTrustee trustee(PSID sid)
{
    if (sid && IsValidSid(sid)) {
        if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
            return CloseTrustee::Administrators;
        if (IsWellKnownSid(sid, WinLocalSystemSid))
            return CloseTrustee::System;
    }
    return CloseTrustee::Other;
}

// Allowed and denied entries share a layout: the mask, then the SID.
CloseAccessEntry entryOf(ACE_HEADER* header)
{
    bool allow = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
    if (!allow && header->AceType != ACCESS_DENIED_ACE_TYPE)
        return {CloseEntryKind::Other, CloseTrustee::Other, 0};
    ACCESS_ALLOWED_ACE* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    return {allow ? CloseEntryKind::Allow : CloseEntryKind::Deny, trustee(&ace->SidStart), ace->Mask};
}

bool trusted(HANDLE event)
{
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(event, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                        nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    DWORD count = list ? list->AceCount : 0;
    CloseAccessEntry* entries =
        count ? static_cast<CloseAccessEntry*>(LocalAlloc(LMEM_FIXED, count * sizeof *entries)) : nullptr;
    bool read = count == 0 || entries;
    for (DWORD i = 0; read && i < count; ++i) {
        void* ace = nullptr;
        read = GetAce(list, i, &ace);
        if (read)
            entries[i] = entryOf(static_cast<ACE_HEADER*>(ace));
    }
    CloseEventSecurity security = {trustee(owner), list != nullptr, entries, count};
    bool trust = read && CloseEventTrusted(security);
    LocalFree(entries);
    LocalFree(descriptor);
    return trust;
}

}  // namespace

HANDLE OpenCloseEvent()
{
    // Owned by the Administrators; EVENT_ALL_ACCESS to SYSTEM and them;
    // to Authenticated Users the waiting on it and the reading of its access
    // list that an agent of theirs needs.
    static const char kAccess[] = "O:BAD:(A;;0x1F0003;;;SY)(A;;0x1F0003;;;BA)(A;;0x120000;;;AU)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    HANDLE event = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(kAccess, SDDL_REVISION_1, &descriptor, nullptr)) {
        SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
        // Fails for a token that may not name BA as owner (ERROR_INVALID_OWNER)
        // and, where it exists, for one that may not set it: opened below.
        // Where it existed, the access list given here counts for nothing.
        event = CreateEventA(&attributes, TRUE, FALSE, AGENT_CLOSE_EVENT);
        LocalFree(descriptor);
    }
    if (!event)
        event = OpenEventA(SYNCHRONIZE | READ_CONTROL, FALSE, AGENT_CLOSE_EVENT);
    if (event && !trusted(event)) {
        CloseHandle(event);
        event = nullptr;
    }
    return event;
}
