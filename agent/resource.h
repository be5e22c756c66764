// The agent's IDs: its resources, its window's messages, timer and menu
// commands, and the names it is found by. agent.rc, the Windows layer, the
// core (the string IDs), the test tools that drive the agent from outside,
// the setup (tools/makesetup.py passes the window class and the close
// event's name to makensis) and the MSI's library all take them from here,
// so plain #defines only: windres and the preprocessor alone read this file
// as well as the compiler.
#pragma once

// The window class the setup and the test tools find the agent's hidden
// window by.
#define AGENT_FORM_CLASS "TessaronAgentForm"

// The close event: a manual-reset event that every agent of the machine
// waits on, in every session; set, it ends them all, as "Close Tessaron
// Agent" ends one (closeevent.cpp says why so). The setup and the MSI set it
// before they replace or remove the agent, and reset it once they have ended.
#define AGENT_CLOSE_EVENT "Global\\TessaronAgentClose"

// The icons: the program's, the window's and the notification area's (the
// service running), then the notification area's for the service's other states.
#define IDI_AGENT 1
#define IDI_AGENT_PAUSED 2    // spam filtering paused: a pause sign
#define IDI_AGENT_STOPPED 3   // the service stopped: a red stop square
#define IDI_AGENT_PENDING 4   // the service starting or stopping: an hourglass
#define IDI_AGENT_NOANSWER 5  // the service runs, its web server gives no status: a warning sign

// The string table, in French and in English (United Kingdom).
#define IDS_ADMIN 100         // menu: the server's administration page
#define IDS_DOC 101           // menu: the user guide
#define IDS_WEBSITE 102       // menu: the product's web site
#define IDS_STOP 104          // menu: stop the service
#define IDS_START 105         // menu: start the service
#define IDS_PAUSE 106         // menu: pause the filtering
#define IDS_ACTIVATE 107      // menu: activate the filtering
#define IDS_ABOUT 108         // menu: the main program
#define IDS_CLOSE 109         // menu: close the agent
#define IDS_GUIDE 111         // the user guide's address in the user's language
#define IDS_DISPLAY_NAME 112  // the tooltip, and the balloons' title
// The service entry while the service manager starts or stops the service.
#define IDS_STARTING 113
#define IDS_STOPPING 114
// The state, after the display name in the tooltip.
#define IDS_TIP_RUNNING 115
#define IDS_TIP_PAUSED 116
#define IDS_TIP_STOPPED 117
#define IDS_TIP_STARTING 118
#define IDS_TIP_STOPPING 119
#define IDS_TIP_NOT_ANSWERING 120
// The balloons: the server went down by itself, and it is back.
#define IDS_BALLOON_STOPPED 121
#define IDS_BALLOON_NOT_ANSWERING 122
#define IDS_BALLOON_BACK 123

// The message the shell sends to the window for the icon's mouse events.
// Programs outside the agent post it too, to play a click on the icon (the
// test tools' traydriver does), so its number is part of what the agent
// speaks to other programs: it stays 2025, the number they post, rather
// than one counted from WM_APP.
#define WM_AGENT_TRAYICON 2025

// The service manager has news of the service (posted from its callback).
#define WM_AGENT_SERVICE (WM_APP + 1)

// Timer1, the poll's 45-second tick.
#define IDT_TIMER1 1

// The pop-up menu's command ids: IDM_TRAY_FIRST + the entry's place in the
// menu (menu.h), separators included, so that every entry's id follows from
// its place.
#define IDM_TRAY_FIRST 100
