#include <gtest/gtest.h>

#include <string>

#include "trayicon.h"

namespace {

// The system as the cases set it up: what each metric answers.
int systemSize;
int perDpiSize;
unsigned askedDpi;
const int kScaled = -1000;  // perDpiSize: 16 per 96 DPI, as Windows scales it

int forDpi(unsigned dpi)
{
    askedDpi = dpi;
    return perDpiSize == kScaled ? static_cast<int>(16 * dpi / 96) : perDpiSize;
}

int session() { return systemSize; }

struct Case {
    const char* name;
    bool perDpiMetrics;  // the system has GetSystemMetricsForDpi
    int perDpi;          // what it answers, or kScaled
    int system;          // GetSystemMetrics(SM_CXSMICON)
    unsigned dpi;        // the window's DPI, 0 when not known
    int size;
};

class TrayIconSizes : public ::testing::TestWithParam<Case> {};

TEST_P(TrayIconSizes, FollowTheSystemsSmallIcon)
{
    const Case& c = GetParam();
    perDpiSize = c.perDpi;
    systemSize = c.system;
    IconMetrics metrics = {c.perDpiMetrics ? forDpi : nullptr, session};
    EXPECT_EQ(TrayIconSize(metrics, c.dpi), c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayIconSizes,
    ::testing::Values(Case{"At100Percent", true, kScaled, 16, 96, 16},
                      Case{"At200Percent", true, kScaled, 16, 192, 32},
                      // the window's DPI wins over the session's
                      Case{"MonitorBelowSession", true, kScaled, 32, 96, 16},
                      // Windows before 10 version 1607: the session's size at any DPI
                      Case{"NoPerDpiMetrics", false, kScaled, 24, 192, 24},
                      Case{"DpiNotKnown", true, kScaled, 20, 0, 20},
                      Case{"PerDpiFails", true, 0, 24, 192, 24},
                      Case{"BothFail", true, 0, 0, 192, kSmallIcon},
                      // a DPI no monitor has (a forged WM_DPICHANGED) loads no giant icon
                      Case{"AbsurdDpi", true, kScaled, 16, 65535, kLargestIcon}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TrayIconResize, LoadsAgainOnlyWhenTheSizeChanges)
{
    perDpiSize = kScaled;
    systemSize = 16;
    IconMetrics metrics = {forDpi, session};
    struct Step {
        unsigned dpi;
        bool reload;
        int size;
    } steps[] = {
        {96, true, 16},    // the first icon
        {96, false, 16},   // a settings change that changes nothing
        {192, true, 32},   // moved to a 200 % monitor
        {200, true, 33},   // any DPI, not only the usual steps
        {192, true, 32},
        {0, true, 16},     // DPI no longer known: the session's size
    };
    int size = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dpi);
        askedDpi = 0;
        EXPECT_EQ(ResizeTrayIcon(size, metrics, step.dpi), step.reload);
        EXPECT_EQ(size, step.size);
        if (step.dpi) {
            EXPECT_EQ(askedDpi, step.dpi);
        }
    }
}

}  // namespace
