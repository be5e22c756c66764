// The handlers of the pop-up menu. None keeps state: serviceCommand and
// filterUrl are read when the entry is chosen, as the last status reply set them.
#include "agent.h"
#include "settings.h"

void MenuOpening(Form1& f, const AgentPorts& ports) { RefreshStatus(f, ports); }

void MenuCommand(Form1& f, const AgentPorts& ports, MenuEntry entry)
{
    switch (entry) {
    case mnuTrayAdmin:
        ports.openAddress(f.adminUrl.c_str());
        break;
    case mnuTrayDoc: {
        WBuf guide;
        ports.loadText(111, guide);
        ports.openAddress(guide.c_str());
        break;
    }
    case mnuTrayWebsite:
        ports.openAddress(AGENT_WIDE(AGENT_WEB_SITE));
        break;
    case mnuTrayStopStart:
        // Before any status reply there is no command to run.
        if (!f.serviceCommand.empty())
            ports.startProgram(f.serviceCommand.c_str(), nullptr);
        break;
    case mnuTrayStatus:
        // Before any running status there is no request to send.
        if (!f.filterUrl.empty()) {
            WBuf ignored;
            ports.fetchUrl(f.filterUrl.c_str(), ignored);
        }
        break;
    case mnuTrayAbout:
        ports.startProgram(f.mainProgram.c_str(), f.binFolder.c_str());
        break;
    case mnuTrayClose:
        ports.closeWindow();
        break;
    default:
        break;
    }
}
