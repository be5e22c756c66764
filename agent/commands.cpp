// The handlers of the pop-up menu. None keeps state: serviceCommand and
// filterUrl are read when the entry is chosen, as the last status reply set them.
#include "agent.h"
#include "resource.h"
#include "settings.h"

void MenuOpening(Form1& f) { RefreshPatiently(f); }

bool AsksForElevation(const TokenFacts& token)
{
    if (!token.known || token.elevated)
        return false;
    // A filtered token exists only under UAC, whatever the registry says
    // before the next restart.
    return token.elevationType == kElevationLimited || token.luaEnabled;
}

void RunServiceCommand(Form1& f)
{
    // Before any status reply there is no command to run.
    if (f.serviceCommand.empty())
        return;
    // The stop that follows is the user's, not news for a balloon.
    if (f.serviceCommand.equals(f.stopCommand.c_str()))
        f.stopChosen = true;
    TokenFacts token;
    ReadTokenFacts(token);
    if (!AsksForElevation(token)) {
        StartProgram(f.serviceCommand.c_str(), nullptr);
        return;
    }
    // net's arguments: what follows netCommand and a space.
    size_t skip = f.netCommand.size() + 1;
    const wchar_t* arguments = f.serviceCommand.size() > skip ? f.serviceCommand.c_str() + skip : L"";
    StartElevated(f.netProgram.c_str(), arguments);
}

void MenuCommand(Form1& f, MenuEntry entry)
{
    switch (entry) {
    case mnuTrayAdmin:
        OpenAddress(f.adminUrl.c_str());
        break;
    case mnuTrayDoc: {
        // The string table holds the guide's address in Unicode.
        WBuf guide;
        LoadText(IDS_GUIDE, guide);
        Buf address;
        AppendAnsi(guide.c_str(), guide.size(), address);
        OpenAddress(address.c_str());
        break;
    }
    case mnuTrayWebsite:
        OpenAddress(AGENT_WEB_SITE);
        break;
    case mnuTrayStopStart:
        RunServiceCommand(f);
        break;
    case mnuTrayStatus:
        // Before any running status there is no request to send.
        if (!f.filterUrl.empty()) {
            WBuf ignored;
            FetchUrl(f.filterUrl.c_str(), ignored);
        }
        break;
    case mnuTrayAbout:
        StartProgram(f.mainProgram.c_str(), f.binFolder.c_str());
        break;
    case mnuTrayClose:
        CloseForm1();
        break;
    default:
        break;
    }
}
