// The agent's Windows layer, and what its modules give each other. The core
// (agent.h) reaches Windows only through the calls of platform.h, which
// these modules define; it sees nothing else of them.
//
//   winmain.cpp    WinMain: one agent per session, Form1 created and started,
//                  the message loop, the exit code (exitcodes.h)
//   formwindow     Form1's window: FormProc, the menu mnuTray, Timer1; the
//                  core's calls on them (SetMenuText, SetMenuEnabled,
//                  OpenAddress, FetchStatusPatiently, StartElevated,
//                  CloseForm1)
//   apistuff.h     APIStuff, the three below:
//   notifyicon     the notification icon and the tray's messages of FormProc
//                  (TrayWindowProc, SetTrayIcon, SetTrayTip, ShowBalloon)
//   processes      the programs the agent starts, the updater's and the
//                  notice program's tracked in a job each, the consent
//                  prompt (RunAs), the token's elevation (StartProgram,
//                  StartUpdater, StartNotice, ReadTokenFacts)
//   fetch          FetchUrl: the HTTP GET on WinINet
//   service        the server's Windows service: its state (QueryService),
//                  news of a change
//   machine        the machine's setting of the server's address
//   messageloop    the message loop, and the wait of a request that goes on
//                  handling messages; both watch the close event
//   closeevent     the close event, which ends every agent of the machine
//   texts          the string table in the user's language (LoadText)
//   textconv       Unicode to and from the system's code pages (AppendAnsi,
//                  AppendFromAnsi, CommandLineText)
//   resource.h     the IDs, shared with agent.rc and the test tools
#pragma once

#include "apistuff.h"
#include "closeevent.h"
#include "exitcodes.h"
#include "fetch.h"
#include "formwindow.h"
#include "machine.h"
#include "messageloop.h"
#include "resource.h"
#include "service.h"
#include "textconv.h"
#include "texts.h"
