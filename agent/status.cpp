// The menu texts and the status refresh that moves the menu between the
// states "not yet known", stopped, running with filtering active, and
// running with filtering paused.
#include "agent.h"
#include "reply.h"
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

void RefreshStatus(Form1& f, const AgentPorts& ports)
{
    WBuf body;
    FetchOutcome got = ports.fetchUrl(f.agentUrl.c_str(), body);
    if (got == FETCH_DELAYED || (got == FETCH_REPLY && body.equals(kDelayed)))
        return;
    // Nothing listening, or a page of the web server that is no status
    // reply (its webapp gone, an error page): the server is stopped, and the
    // service entry offers to start it.
    Reply reply(body);
    if (got != FETCH_REPLY || reply.count() < 4) {
        f.serviceCommand.assign(f.startCommand);
        ports.setMenuText(mnuTrayStopStart, f.startCaption.c_str());
        ports.setMenuEnabled(mnuTrayStatus, false);
        ports.setMenuEnabled(mnuTrayAdmin, false);
        return;
    }
    f.serviceCommand.assign(f.stopCommand);
    ports.setMenuText(mnuTrayStopStart, f.stopCaption.c_str());
    ports.setMenuEnabled(mnuTrayStatus, true);
    ports.setMenuEnabled(mnuTrayAdmin, true);
    bool paused = reply.fieldIs(2, L"PASSTHRU");
    f.filterUrl.clear();
    f.filterUrl.append(paused ? f.activateUrl : f.pauseUrl);
    ports.setMenuText(mnuTrayStatus, paused ? f.activateCaption.c_str() : f.pauseCaption.c_str());
}
