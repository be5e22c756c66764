// The menu texts, and the status refresh that moves the menu between the
// server's states: not yet known, stopped, starting, stopping, running with
// filtering active or paused, and running but not answering.
#include "agent.h"
#include "resource.h"

void LoadTexts(Form1& f)
{
    WBuf text;
    for (int entry = 0; entry < menuEntryCount; ++entry) {
        if (isSeparator(entry))
            continue;
        LoadText(kMenuTexts[entry], text);
        SetMenuText(static_cast<MenuEntry>(entry), text.c_str());
    }
    // The service entry's and the filtering entry's other texts, for the
    // states that show them.
    LoadText(IDS_START, f.startCaption);
    LoadText(IDS_STOP, f.stopCaption);
    LoadText(IDS_PAUSE, f.pauseCaption);
    LoadText(IDS_ACTIVATE, f.activateCaption);
}

namespace {

// The service entry: its command, its text, and whether it can be chosen.
void offer(Form1& f, const WBuf& command, const wchar_t* caption, bool enabled)
{
    f.serviceCommand.assign(command);
    SetMenuText(mnuTrayStopStart, caption);
    SetMenuEnabled(mnuTrayStopStart, enabled);
}

void showMenu(Form1& f, ServerState state)
{
    WBuf text;
    switch (state) {
    case STATE_RUNNING:
    case STATE_PAUSED: {
        offer(f, f.stopCommand, f.stopCaption.c_str(), true);
        bool paused = state == STATE_PAUSED;
        f.filterUrl.clear();
        f.filterUrl.append(paused ? f.activateUrl : f.pauseUrl);
        SetMenuText(mnuTrayStatus, paused ? f.activateCaption.c_str() : f.pauseCaption.c_str());
        SetMenuEnabled(mnuTrayStatus, true);
        SetMenuEnabled(mnuTrayAdmin, true);
        return;
    }
    case STATE_STOPPED:
        offer(f, f.startCommand, f.startCaption.c_str(), true);
        break;
    case STATE_STARTING:
    case STATE_STOPPING:
        // Nothing to choose until the service manager has done.
        LoadText(state == STATE_STARTING ? IDS_STARTING : IDS_STOPPING, text);
        offer(f, WBuf(), text.c_str(), false);
        break;
    case STATE_NOT_ANSWERING:
        offer(f, f.stopCommand, f.stopCaption.c_str(), true);
        break;
    default:
        return;
    }
    // The server gives no status: no filtering to change, no page to open.
    SetMenuEnabled(mnuTrayStatus, false);
    SetMenuEnabled(mnuTrayAdmin, false);
}

}  // namespace

void ShowState(Form1& f, ServerState state)
{
    bool changed = state != f.state;
    f.state = state;
    showMenu(f, state);
    if (changed)
        ShowTrayState(f);
}

void ShowStatus(Form1& f, FetchOutcome got, const WBuf& body)
{
    if (got != FETCH_BUSY)
        f.heard = HeardFrom(got, body);
    // What the web server said before the service last ran tells nothing
    // of the server it runs now.
    if (f.service == SERVICE_IS_STOPPED || f.service == SERVICE_IS_STARTING || f.service == SERVICE_IS_STOPPING)
        f.heard = HEARD_NOTHING;
    ShowState(f, CombinedState(f.service, f.heard, f.state));
}

void StatusArrived(Form1& f, FetchOutcome got, const WBuf& body)
{
    f.service = QueryService(f.serviceName.c_str());
    ShowStatus(f, got, body);
}

void RefreshStatus(Form1& f)
{
    WBuf body;
    FetchOutcome got = FetchUrl(f.agentUrl.c_str(), body);
    StatusArrived(f, got, body);
}

void RefreshPatiently(Form1& f)
{
    WBuf body;
    FetchOutcome got;
    // A server that takes its time answers to StatusArrived later; until
    // then the service manager's news is shown with what was heard before.
    if (!FetchStatusPatiently(f.agentUrl.c_str(), got, body))
        got = FETCH_BUSY;
    StatusArrived(f, got, body);
}
