// The server's state as the agent shows it: in the menu, in the icon's
// picture and tooltip, and in a balloon when it changes by itself. It
// combines what the service manager tells of the Windows service with what
// the last status request came to.
#pragma once

#include "buf.h"
#include "platform.h"

// What the last status request came to.
enum StatusHeard {
    HEARD_NOTHING,    // nothing that counts yet, or not since the service ran
    HEARD_RUNNING,    // a status reply: filtering active
    HEARD_PAUSED,     // a status reply: filtering paused
    HEARD_STOPPED,    // an answer that is no status reply: refused, an error page, fewer than 4 fields
    HEARD_NO_ANSWER,  // no answer at all: a time-out, a cut body, "DELAYED"
};

enum ServerState {
    STATE_NOT_KNOWN,  // after start-up, until something is known
    STATE_RUNNING,    // filtering active
    STATE_PAUSED,     // filtering paused
    STATE_STOPPED,
    STATE_STARTING,   // the service is starting
    STATE_STOPPING,   // the service is stopping
    STATE_NOT_ANSWERING,  // the service runs, its server gives no status
};

// What a status request that was made (got is not FETCH_BUSY) came to.
StatusHeard HeardFrom(FetchOutcome got, const WBuf& body);

// The state that the service and the last status request come to; current
// when they tell nothing new. Without a service that the service manager
// knows, the status request alone decides, and no answer changes nothing: a
// server run from a console is seen as it always was.
ServerState CombinedState(ServiceState service, StatusHeard heard, ServerState current);

// The icon resource that shows a state.
int StateIcon(ServerState state);
