// The agent's fixed addresses, in one place. The resource script takes the
// user-guide addresses (string IDS_GUIDE) and the product name from here too, so
// this file holds plain narrow literals and nothing else that a resource
// compiler could not read.
#pragma once

// The local server, when the command line names none: HTTP, this machine,
// port 8080, root path. By its IPv4 address: "localhost" is tried as ::1
// first, and a server that listens on IPv4 only costs a refused connection
// (about two seconds) on every request.
#define AGENT_DEFAULT_BASE_URL "http://127.0.0.1:8080/"

// The product's home page (menu entry mnuTrayWebsite).
#define AGENT_WEB_SITE "http://www.tessaron.com/"

// The user guide, one PDF document per language (string IDS_GUIDE).
#define AGENT_GUIDE_FRENCH "http://www.tessaron.com/docs/tessaron-guide-fr.pdf"
#define AGENT_GUIDE_ENGLISH "http://www.tessaron.com/docs/tessaron-guide-en.pdf"

// The display name with its version (string IDS_DISPLAY_NAME, the tooltip,
// ProductName).
#define AGENT_DISPLAY_NAME "Tessaron 2.0"

// The Windows service of the server.
#define AGENT_SERVICE_NAME "TESSARON"

// The wide form of one of the literals above.
#define AGENT_WIDE(literal) L"" literal
