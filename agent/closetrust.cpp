/*
 * Judges an event's owner and access entries from plain values, stopping at the first refusal.
 */
#include "closetrust.h"

bool CloseEventTrusted(const CloseEventSecurity& security)
{
    // A missing list arrives with count 0, which the loop alone would pass.
    if (security.owner == CloseTrustee::Other || !security.hasAccessList)
        return false;
    for (size_t i = 0; i < security.count; ++i) {
        const CloseAccessEntry& entry = security.entries[i];
        if (entry.kind == CloseEntryKind::Deny)
            continue;
        if (entry.kind == CloseEntryKind::Other)
            return false;
        // For others, mask 0x120000 leaves 0 and passes; 0x1F0003 leaves 0xD0002 and is refused.
        if (entry.who == CloseTrustee::Other && (entry.mask & ~kCloseRightsOfOthers) != 0)
            return false;
    }
    return true;
}
