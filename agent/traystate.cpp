// The server's state in the notification icon: its picture, its tooltip (the
// product's name and the state), and a balloon when the server goes down
// without this agent's menu having stopped it, and again when it is back.
#include "agent.h"
#include "resource.h"

namespace {

int tipText(ServerState state)
{
    switch (state) {
    case STATE_RUNNING:
        return IDS_TIP_RUNNING;
    case STATE_PAUSED:
        return IDS_TIP_PAUSED;
    case STATE_STOPPED:
        return IDS_TIP_STOPPED;
    case STATE_STARTING:
        return IDS_TIP_STARTING;
    case STATE_STOPPING:
        return IDS_TIP_STOPPING;
    case STATE_NOT_ANSWERING:
        return IDS_TIP_NOT_ANSWERING;
    default:
        return 0;
    }
}

bool up(ServerState state) { return state == STATE_RUNNING || state == STATE_PAUSED; }
bool down(ServerState state) { return state == STATE_STOPPED || state == STATE_NOT_ANSWERING; }

void balloon(int id, bool warning)
{
    WBuf title, text;
    LoadText(IDS_DISPLAY_NAME, title);
    LoadText(id, text);
    ShowBalloon(title.c_str(), text.c_str(), warning);
}

}  // namespace

void TrayTip(ServerState state, WBuf& tip)
{
    LoadText(IDS_DISPLAY_NAME, tip);
    int id = tipText(state);
    if (!id)
        return;
    WBuf text;
    LoadText(id, text);
    tip.append(L" - ").append(text);
}

void ShowTrayState(Form1& f)
{
    ServerState now = f.state;
    SetTrayIcon(StateIcon(now));
    WBuf tip;
    TrayTip(now, tip);
    SetTrayTip(tip.c_str());

    // A stop often shows its pending state first: going down counts from
    // the last time the server was up.
    if (up(now)) {
        f.upSince = true;
        if (f.downAnnounced)
            balloon(IDS_BALLOON_BACK, false);
        f.downAnnounced = false;
    } else if (down(now) && f.upSince) {
        if (!f.stopChosen) {
            balloon(now == STATE_STOPPED ? IDS_BALLOON_STOPPED : IDS_BALLOON_NOT_ANSWERING, true);
            f.downAnnounced = true;
        }
        f.upSince = false;
    }
    if (now == STATE_STOPPED)
        f.stopChosen = false;  // the stop that the menu asked for is done
}
