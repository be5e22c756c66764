// The timer's step, and the poll: once at start-up ("startup"), then on
// every third timer tick ("info"), one every 135 seconds with the 45-second
// timer.
#include "agent.h"
#include "reply.h"

void TimerStep(Form1& f)
{
    ServiceState service = QueryService(f.serviceName.c_str());
    // Without a service the server's state is asked for when the menu opens only.
    if (service != SERVICE_NOT_KNOWN) {
        f.service = service;
        WBuf body;
        FetchOutcome got = FetchUrl(f.agentUrl.c_str(), body);
        // News of the service that came during the request has put the
        // service's newer state in f.service meanwhile (StatusArrived).
        ShowStatus(f, got, body);
    }
    PollServer(f, false);
}

void PollServer(Form1& f, bool atStartup)
{
    const char* command;
    if (f.pollCount == f.pollLimit) {
        command = atStartup ? "startup" : "info";
    } else if (!atStartup) {
        f.pollCount = static_cast<int16_t>(f.pollCount + 1);
        return;
    } else {
        command = "startup";
    }

    Buf url;
    url.append(f.agentUrl).append("?cmd=").append(command);
    WBuf body;
    // Only a 2xx answer is a reply: an error page's text is no request of the server.
    if (FetchUrl(url.c_str(), body) == FETCH_REPLY && !body.equals(kDelayed)) {
        Reply reply(body);
        int fields = reply.count();
        // One updater at a time: two that replace the same files could
        // leave a broken installation.
        if (fields >= 4 && reply.fieldIs(4, L"UPDATE") && !UpdaterRunning())
            StartUpdater(f.updateProgram.c_str(), f.binFolder.c_str());
        // One notice at a time: each waits for the user to read it, and
        // the next poll would otherwise pile a new one on it.
        const wchar_t* notice;
        size_t length;
        if (fields >= 7 && reply.field(7, notice, length) && !NoticeRunning())
            ShowNotice(f, notice, length);
    }
    if (!atStartup)
        f.pollCount = 0;
}
