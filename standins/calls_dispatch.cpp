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

void answer_dialog_policy(const dialog_policy_event& event)
{
    standin_called("answer_dialog_policy");
    pass_record("GetDialogPolicy", event);
}

void dispatch_incoming_call(const dialog_state_event& event)
{
    standin_called("dispatch_incoming_call");
    pass_record("GetDialogState", event);
}
