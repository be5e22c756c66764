#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closetrust.h"

namespace {

using Kind = CloseEntryKind;
using Who = CloseTrustee;

// The access list that the agent gives the event it makes.
const std::vector<CloseAccessEntry> kAgents = {
    {Kind::Allow, Who::System, 0x1F0003}, {Kind::Allow, Who::Administrators, 0x1F0003}, {Kind::Allow, Who::Other, 0x120000}};

std::vector<CloseAccessEntry> agentsAnd(CloseAccessEntry extra)
{
    std::vector<CloseAccessEntry> entries = kAgents;
    entries.push_back(extra);
    return entries;
}

struct Case {
    const char* name;
    Who owner;
    bool hasAccessList;
    std::vector<CloseAccessEntry> entries;
    bool trusted;
};

class CloseTrust : public ::testing::TestWithParam<Case> {};

TEST_P(CloseTrust, OnlyAdministratorsAndSystemCanSetOrReclaimIt)
{
    const Case& c = GetParam();
    CloseEventSecurity security = {c.owner, c.hasAccessList, c.entries.data(), c.entries.size()};
    EXPECT_EQ(CloseEventTrusted(security), c.trusted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseTrust,
    ::testing::Values(
        Case{"AgentsOwnAsAdministrators", Who::Administrators, true, kAgents, true},
        Case{"AgentsOwnAsSystem", Who::System, true, kAgents, true},
        Case{"EmptyListOwnerAlone", Who::Administrators, true, {}, true},
        // A user who made it first: he is its owner, whatever the list says.
        Case{"OwnedByAnyoneElse", Who::Other, true, kAgents, false},
        Case{"OwnedByAnyoneElseEmptyList", Who::Other, true, {}, false},
        Case{"NullListIsEveryonesAll", Who::Administrators, false, {}, false},
        Case{"OpenToEveryone", Who::Administrators, true, {{Kind::Allow, Who::Other, 0x10000000}}, false},
        // Rights that set it or change its security, one at a time.
        Case{"OthersModifyState", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x0002}), false},
        Case{"OthersWriteDac", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x40000}), false},
        Case{"OthersWriteOwner", Who::System, true, agentsAnd({Kind::Allow, Who::Other, 0x80000}), false},
        Case{"OthersDelete", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x10000}), false},
        Case{"OthersSystemSecurity", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x1000000}),
             false},
        Case{"OthersMaximumAllowed", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x2000000}),
             false},
        Case{"OthersGenericWrite", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x40000000}),
             false},
        Case{"OthersBitEventsLack", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x0004}), false},
        // Waiting on it, reading it and its list, and what maps to those alone.
        Case{"OthersWaitReadQuery", Who::Administrators, true, agentsAnd({Kind::Allow, Who::Other, 0x120001}), true},
        Case{"OthersGenericReadExecute", Who::Administrators, true,
             agentsAnd({Kind::Allow, Who::Other, 0xA0000000}), true},
        // A deny entry takes away; it never makes a later allow entry safe.
        Case{"DenyOthersAll", Who::Administrators, true, agentsAnd({Kind::Deny, Who::Other, 0xFFFFFFFF}), true},
        Case{"DenyBeforeAllowStillCounts", Who::Administrators, true,
             {{Kind::Deny, Who::Other, 0x0002}, {Kind::Allow, Who::Other, 0x0002}}, false},
        Case{"EntryOfAnotherKind", Who::Administrators, true, agentsAnd({Kind::Other, Who::System, 0x100000}), false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
