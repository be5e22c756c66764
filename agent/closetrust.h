// Whether an agent may wait on the close event that it found (closeevent.cpp
// reads the event's owner and access list and passes them in). Set, the
// event ends every agent of the machine; so an agent waits on it only when
// nobody but the Administrators and SYSTEM can set it or change who may.
//
// A user who makes the event before any agent does chooses its access list,
// but not its owner: Windows lets a token name as owner its own user, a
// group of its own that may own (the Administrators only in an elevated
// administrator's token), or anyone at all only with the restore privilege,
// which only the Administrators and Backup Operators hold. Such an event has
// the user (or his group) as owner, and the owner check refuses it whatever
// its access list; the full-access handle its maker holds then sets nothing
// that an agent watches. The agent itself makes the event only with the
// Administrators as owner, which fails for any other token.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Whom an owner or an access-list entry names: the two who may end every
// agent, or anyone else (a user, Everyone, OWNER RIGHTS, another group).
enum class CloseTrustee { Administrators, System, Other };

// An access-list entry's kind; Other: any kind but the plain allow and deny
// entries (a callback or object entry, one not known yet).
enum class CloseEntryKind { Allow, Deny, Other };

struct CloseAccessEntry {
    CloseEntryKind kind;
    CloseTrustee who;
    uint32_t mask;
};

struct CloseEventSecurity {
    CloseTrustee owner;  // Other also when the event has none
    bool hasAccessList;  // false: a NULL access list, which lets everyone do everything
    const CloseAccessEntry* entries;
    size_t count;
};

// The rights that an allow entry may give anyone but the Administrators and
// SYSTEM: wait on the event (SYNCHRONIZE), read its access list
// (READ_CONTROL), ask whether it is set (EVENT_QUERY_STATE), and the generic
// rights that map to those alone on an event (GENERIC_READ, GENERIC_EXECUTE;
// an access list assigned through Wine keeps generic rights as they were
// written). Every other bit is refused: EVENT_MODIFY_STATE sets or resets it;
// WRITE_DAC, WRITE_OWNER and ACCESS_SYSTEM_SECURITY change its security;
// DELETE, which on a named kernel object can end its permanence, has no use
// for an agent; GENERIC_WRITE and GENERIC_ALL include EVENT_MODIFY_STATE;
// MAXIMUM_ALLOWED means nothing in an entry; and a bit that an event does not
// define today may mean something tomorrow.
const uint32_t kCloseRightsOfOthers = 0x00100000u | 0x00020000u | 0x0001u | 0x80000000u | 0x20000000u;

// Trusted: the owner is the Administrators or SYSTEM, there is an access
// list, it holds allow and deny entries only, and no allow entry gives
// anyone else a right beyond kCloseRightsOfOthers. Deny entries only take
// rights away:
// they are not weighed, so an allow entry counts even where a deny entry
// before it cancels it (the rule may refuse a safe list, never pass an
// unsafe one). Inherit-only entries count too: an event has no children.
bool CloseEventTrusted(const CloseEventSecurity& security);
