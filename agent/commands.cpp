// The handlers of the pop-up menu. None keeps state: serviceCommand and
// filterUrl are read when the entry is chosen, as the last status reply set them.
#include "agent.h"
#include "resource.h"
#include "settings.h"

void MenuOpening(Form1& f, const AgentPorts& ports) { RefreshPatiently(f, ports); }

bool AsksForElevation(const TokenFacts& token)
{
    if (!token.known || token.elevated)
        return false;
    // A filtered token exists only under UAC, whatever the registry says
    // before the next restart.
    return token.elevationType == kElevationLimited || token.luaEnabled;
}

void RunServiceCommand(Form1& f, const AgentPorts& ports)
{
    // Before any status reply there is no command to run.
    if (f.serviceCommand.empty())
        return;
    // The stop that follows is the user's, not news for a balloon.
    if (f.serviceCommand.equals(f.stopCommand.c_str()))
        f.stopChosen = true;
    TokenFacts token;
    ports.tokenFacts(token);
    if (!AsksForElevation(token)) {
        ports.startProgram(f.serviceCommand.c_str(), nullptr);
        return;
    }
    // net's arguments: what follows netCommand and a space.
    size_t skip = f.netCommand.size() + 1;
    const wchar_t* arguments = f.serviceCommand.size() > skip ? f.serviceCommand.c_str() + skip : L"";
    ports.startElevated(f.netProgram.c_str(), arguments);
}

void MenuCommand(Form1& f, const AgentPorts& ports, MenuEntry entry)
{
    switch (entry) {
    case mnuTrayAdmin:
        ports.openAddress(f.adminUrl.c_str());
        break;
    case mnuTrayDoc: {
        // The string table holds the guide's address in Unicode.
        WBuf guide;
        ports.loadText(IDS_GUIDE, guide);
        Buf address;
        ports.toAnsi(guide.c_str(), guide.size(), address);
        ports.openAddress(address.c_str());
        break;
    }
    case mnuTrayWebsite:
        ports.openAddress(AGENT_WEB_SITE);
        break;
    case mnuTrayStopStart:
        RunServiceCommand(f, ports);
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
