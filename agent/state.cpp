#include "state.h"

#include "reply.h"
#include "resource.h"

const wchar_t kDelayed[] = L"DELAYED";

StatusHeard HeardFrom(FetchOutcome got, const WBuf& body)
{
    if (got == FETCH_DELAYED || (got == FETCH_REPLY && body.equals(kDelayed)))
        return HEARD_NO_ANSWER;
    // Nothing listening, or a page of the web server that is no status reply
    // (its webapp gone, an error page).
    Reply reply(body);
    if (got != FETCH_REPLY || reply.count() < 4)
        return HEARD_STOPPED;
    return reply.fieldIs(2, L"PASSTHRU") ? HEARD_PAUSED : HEARD_RUNNING;
}

namespace {

// The state that what was heard comes to: the running states from a status
// reply, else whenStopped for an answer that is none, whenSilent for no
// answer at all.
ServerState heardState(StatusHeard heard, ServerState whenStopped, ServerState whenSilent, ServerState current)
{
    switch (heard) {
    case HEARD_RUNNING:
        return STATE_RUNNING;
    case HEARD_PAUSED:
        return STATE_PAUSED;
    case HEARD_STOPPED:
        return whenStopped;
    case HEARD_NO_ANSWER:
        return whenSilent;
    default:
        return current;
    }
}

}  // namespace

ServerState CombinedState(ServiceState service, StatusHeard heard, ServerState current)
{
    switch (service) {
    case SERVICE_IS_STOPPED:
        return STATE_STOPPED;
    case SERVICE_IS_STARTING:
        return STATE_STARTING;
    case SERVICE_IS_STOPPING:
        return STATE_STOPPING;
    case SERVICE_IS_RUNNING:
        // A service that runs can be stopped, and so restarted, whatever its
        // web server answers.
        return heardState(heard, STATE_NOT_ANSWERING, STATE_NOT_ANSWERING, current);
    default:
        return heardState(heard, STATE_STOPPED, current, current);
    }
}

int StateIcon(ServerState state)
{
    switch (state) {
    case STATE_PAUSED:
        return IDI_AGENT_PAUSED;
    case STATE_STOPPED:
        return IDI_AGENT_STOPPED;
    case STATE_STARTING:
    case STATE_STOPPING:
        return IDI_AGENT_PENDING;
    case STATE_NOT_ANSWERING:
        return IDI_AGENT_NOANSWER;
    default:
        return IDI_AGENT;
    }
}
