/*
 * Checks that TrayTipText sets all 64 characters of the array: the text, a NUL if there is room,
 * then spaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "traytip.h"

namespace {

struct Case {
    const char* name;
    std::wstring text;
    std::wstring tip;  // all 64 characters
};

class TrayTip : public ::testing::TestWithParam<Case> {};

TEST_P(TrayTip, FillsOrCutsTo64Characters)
{
    wchar_t tip[kTrayTipLength];
    TrayTipText(GetParam().text.c_str(), tip);
    // The length is passed because a text of 64 characters or more leaves no NUL to stop at.
    // "Tessaron 2.0" gives 12 characters, the NUL and 51 spaces.
    EXPECT_EQ(std::wstring(tip, kTrayTipLength), GetParam().tip);
}

const std::wstring k63(63, L'a');
const std::wstring k64(64, L'b');

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayTip,
    ::testing::Values(Case{"Empty", L"", std::wstring(1, L'\0') + std::wstring(63, L' ')},
                      Case{"Short", L"Tessaron 2.0", std::wstring(L"Tessaron 2.0") + L'\0' + std::wstring(51, L' ')},
                      Case{"SixtyThreeKeepsItsNul", k63, k63 + L'\0'},
                      Case{"SixtyFourHasNoNul", k64, k64},
                      Case{"LongerIsCut", k64 + L"cdef", k64}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
