// The menu texts, and the status refresh that moves the menu between the
// server's states: not yet known, stopped, starting, stopping, running with
// filtering active or paused, and running but not answering.
#include "agent.h"
#include "resource.h"

const wchar_t kDelayed[] = L"DELAYED";

void LoadTexts(Form1& f, const AgentPorts& ports)
{
    WBuf text;
    static const struct {
        int id;
        MenuEntry entry;
    } plain[] = {{IDS_ADMIN, mnuTrayAdmin}, {IDS_DOC, mnuTrayDoc}, {IDS_WEBSITE, mnuTrayWebsite},
                 {IDS_ABOUT, mnuTrayAbout}, {IDS_CLOSE, mnuTrayClose}};
    for (const auto& p : plain) {
        ports.loadText(p.id, text);
        ports.setMenuText(p.entry, text.c_str());
    }
    ports.loadText(IDS_START, f.startCaption);
    ports.loadText(IDS_STOP, f.stopCaption);
    ports.setMenuText(mnuTrayStopStart, f.startCaption.c_str());
    ports.loadText(IDS_PAUSE, f.pauseCaption);
    ports.loadText(IDS_ACTIVATE, f.activateCaption);
    ports.setMenuText(mnuTrayStatus, f.pauseCaption.c_str());
}

namespace {

// The service entry: its command, its text, and whether it can be chosen.
void offer(Form1& f, const AgentPorts& ports, const WBuf& command, const wchar_t* caption, bool enabled)
{
    f.serviceCommand.assign(command);
    ports.setMenuText(mnuTrayStopStart, caption);
    ports.setMenuEnabled(mnuTrayStopStart, enabled);
}

void showMenu(Form1& f, const AgentPorts& ports, ServerState state)
{
    WBuf text;
    switch (state) {
    case STATE_RUNNING:
    case STATE_PAUSED: {
        offer(f, ports, f.stopCommand, f.stopCaption.c_str(), true);
        bool paused = state == STATE_PAUSED;
        f.filterUrl.clear();
        f.filterUrl.append(paused ? f.activateUrl : f.pauseUrl);
        ports.setMenuText(mnuTrayStatus, paused ? f.activateCaption.c_str() : f.pauseCaption.c_str());
        ports.setMenuEnabled(mnuTrayStatus, true);
        ports.setMenuEnabled(mnuTrayAdmin, true);
        return;
    }
    case STATE_STOPPED:
        offer(f, ports, f.startCommand, f.startCaption.c_str(), true);
        break;
    case STATE_STARTING:
    case STATE_STOPPING:
        // Nothing to choose until the service manager has done.
        ports.loadText(state == STATE_STARTING ? IDS_STARTING : IDS_STOPPING, text);
        offer(f, ports, WBuf(), text.c_str(), false);
        break;
    case STATE_NOT_ANSWERING:
        offer(f, ports, f.stopCommand, f.stopCaption.c_str(), true);
        break;
    default:
        return;
    }
    // The server gives no status: no filtering to change, no page to open.
    ports.setMenuEnabled(mnuTrayStatus, false);
    ports.setMenuEnabled(mnuTrayAdmin, false);
}

}  // namespace

void ShowState(Form1& f, const AgentPorts& ports, ServerState state)
{
    bool changed = state != f.state;
    f.state = state;
    showMenu(f, ports, state);
    if (changed)
        ShowTrayState(f, ports);
}

void StatusArrived(Form1& f, const AgentPorts& ports, FetchOutcome got, const WBuf& body)
{
    if (got != FETCH_BUSY)
        f.heard = HeardFrom(got, body);
    f.service = ports.queryService(f.serviceName.c_str());
    // What the web server said before the service last ran tells nothing
    // of the server it runs now.
    if (f.service == SERVICE_IS_STOPPED || f.service == SERVICE_IS_STARTING || f.service == SERVICE_IS_STOPPING)
        f.heard = HEARD_NOTHING;
    ShowState(f, ports, CombinedState(f.service, f.heard, f.state));
}

void RefreshStatus(Form1& f, const AgentPorts& ports)
{
    WBuf body;
    FetchOutcome got = ports.fetchUrl(f.agentUrl.c_str(), body);
    StatusArrived(f, ports, got, body);
}

void RefreshPatiently(Form1& f, const AgentPorts& ports)
{
    WBuf body;
    FetchOutcome got;
    // A server that takes its time answers to StatusArrived later; until
    // then the service manager's news is shown with what was heard before.
    if (!ports.fetchPatiently(f.agentUrl.c_str(), got, body))
        got = FETCH_BUSY;
    StatusArrived(f, ports, got, body);
}
