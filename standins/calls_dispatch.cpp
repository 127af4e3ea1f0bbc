// standins/calls_dispatch.cpp -- the dispatchers of the call model until
// they land in calls/.
#include "standins/calls_dispatch.h"

#include "runtime/log.h"
#include "standins/calls_events.h"
#include "standins/standin_log.h"

namespace {

// The record in a log line, so that tests see what the dispatcher got, then
// the event to the tap in the form the core writes it.
template <class record_t>
void pass_record(const char* event, const record_t& record)
{
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Stand-in record: %s", event_record_text(record)), str::null);
    void (*tap)(const str&, const str&) = standin_event_tap;
    if (tap)
        tap(event, event_record_content(record));
}

}  // namespace

void dispatch_call_connect(const dialog_response_event& event)
{
    standin_called("dispatch_call_connect");
    pass_record("DialogResponse", event);
}

void dispatch_call_hangup(const dialog_hangup_event& event)
{
    standin_called("dispatch_call_hangup");
    pass_record("DialogHangup", event);
}

void dispatch_call_dtmf(const dialog_dtmf_event& event)
{
    standin_called("dispatch_call_dtmf");
    pass_record("DialogDTMF", event);
}

void dispatch_call_timeout(const dialog_timeout_event& event)
{
    standin_called("dispatch_call_timeout");
    pass_record("DialogTimoutReport", event);
}

void dispatch_call_hold(const dialog_hold_event& event)
{
    standin_called("dispatch_call_hold");
    pass_record("DialogHold", event);
}

void dispatch_call_refer(const dialog_refer_event& event)
{
    standin_called("dispatch_call_refer");
    pass_record("DialogRefer", event);
}
