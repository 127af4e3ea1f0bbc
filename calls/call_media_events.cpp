// calls/call_media_events.cpp -- the dispatchers of DialogRec and DialogEOF
// (see calls/call_recording.h).
#include "calls/call_recording.h"

#include "accounts/mailbox_message_hooks.h"
#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/ivr_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/lock_check.h"

static const str recording_on_demand = "record";

void dispatch_call_record(const str& call_id, const str& mode)
{
    expect_ctrl_run_mutex();
    int leg = find_leg_by_id(call_id);
    if (leg == 0) {
        if (log_enabled(1, 1))
            log_message(1, 1, str::format("Record: Call %s not found", call_id), str::null);
        return;
    }
    // Both the core's DialogRec event and the recording codes collected by dispatch_call_dtmf end
    // up here, so a change affects both ways of recording on demand.
    if (mode == "on") {
        // A trunk leg has no mailbox to record into.
        int extension = legs.get(leg, column::ext).to_int();
        if (extension == 0)
            return;
        // The mailbox message has to exist first, because its `filename` is where the core is told
        // to record.
        int message = mailbox_create_message(legs.get(leg, column::ref).to_int(), extension, "rec");
        sns_set_recording(call_id, recording_on_demand, messages.get(message, column::filename), true, false);
    } else if (mode == "off") {
        // Switching off needs neither an extension nor a message, so the order goes out for any
        // leg that was found.
        sns_set_recording(call_id, recording_on_demand, str(), true, false);
    }
}

void dispatch_call_eof(const dialog_eof_event& event)
{
    expect_ctrl_run_mutex();
    int leg = find_leg_by_id(event.call_id);
    if (leg == 0) {
        if (log_enabled(1, 8))
            log_message(1, 8, str::format("EOF: Call %s not found", event.call_id), str::null);
        return;
    }
    // The mailbox gets the first say. When its hook returns true the end of playback is used up
    // and the call script never hears of it; without a hook the script is told directly.
    if (ivr_calls.handle_mailbox_symbol_eof && ivr_calls.handle_mailbox_symbol_eof(leg))
        return;
    script_end_of_playback(legs.get(leg, column::ref).to_int(), leg, event.call_id);
}
