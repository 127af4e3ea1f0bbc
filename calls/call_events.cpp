// calls/call_events.cpp -- from the core's call events to the call model.
#include "calls/call_events.h"

#include "calls/call_ending.h"
#include "calls/call_recording.h"
#include "calls/call_resources.h"
#include "calls/calls.h"
#include "calls/dialog_policy.h"
#include "calls/event_records.h"
#include "calls/incoming_calls.h"
#include "calls/leg_event_dispatch.h"
#include "calls/transfers.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

namespace {

// These names are matched against the children of an event element, so they must stay spelled as
// the core sends them.
const str e_call_id = "Call-ID";
const str e_state = "State";
const str e_cmc = "Cmc";
const str e_old = "Old";
const str e_new = "New";
const str reason_busy_here = "Busy Here";

// The texts of the children named name1 and name2, the last of each name
// winning, as the records are read.
void read_two_texts(const str& content, const str& name1, str& out1, const str& name2, str& out2)
{
    read_event_texts(content, {{name1, out1}, {name2, out2}});
}

// The record is a temporary that lives until the end of the calling statement, so a dispatcher can
// take it by reference but must copy whatever it wants to keep after returning.
template <class record_t>
record_t read_record(const str& content)
{
    record_t record;
    read_event_record(content, record);
    return record;
}

}  // namespace

void soap_get_dialog_policy(const str& content)
{
    expect_ctrl_run_mutex();
    answer_dialog_policy(read_record<dialog_policy_event>(content));
}

void soap_get_dialog_state(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_incoming_call(read_record<dialog_state_event>(content));
}

void soap_dialog_response(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_connect(read_record<dialog_response_event>(content));
}

void soap_dialog_hangup(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_hangup(read_record<dialog_hangup_event>(content));
}

void soap_dialog_eof(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_eof(read_record<dialog_eof_event>(content));
}

void soap_dialog_dtmf(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_dtmf(read_record<dialog_dtmf_event>(content));
}

void soap_dialog_end(const str& content)
{
    expect_ctrl_run_mutex();
    str port, unused;
    // Only the Call-ID matters here; the second pair just fills the helper's signature.
    read_two_texts(content, e_call_id, port, str(), unused);
    int leg = find_leg_by_id(port);
    if (leg == 0)
        return;
    // The leg leads to its call through `ref`. A `ref` of 0 means there is no call to end, and the
    // event is dropped.
    int call_object = legs.get(leg, column::ref).to_int();
    if (call_object == 0)
        return;
    if (log_enabled(1, 5))
        log_message(1, 5, str::format("Terminating call %s", port), str::null);
    // The end is ordered for every leg of the call, not just the one named by the event. The rows
    // stay; dispatch_call_hangup removes each one through end_leg when the core reports that leg's
    // end.
    hangup_call(call_object, 486, reason_busy_here);
}

void soap_dialog_timout_report(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_timeout(read_record<dialog_timeout_event>(content));
}

void soap_dialog_hold(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_hold(read_record<dialog_hold_event>(content));
}

void soap_dialog_rec(const str& content)
{
    expect_ctrl_run_mutex();
    str port, state;
    // The state goes on as it came: dispatch_call_record acts on "on" and "off" and ignores any
    // other word.
    read_two_texts(content, e_call_id, port, e_state, state);
    if (log_enabled(9, 6))
        log_message(9, 6, str::format("Turn recording %s", state), str::null);
    dispatch_call_record(port, state);
}

void soap_cmc(const str& content)
{
    expect_ctrl_run_mutex();
    str port, code;
    read_two_texts(content, e_call_id, port, e_cmc, code);
    int leg = find_leg_by_id(port);
    // An unknown port and a leg without a call both come out as 0, so a code that belongs to no
    // call is dropped silently.
    int call_object = leg == 0 ? 0 : legs.get(leg, column::ref).to_int();
    if (call_object != 0)
        set_call_cmc(call_object, code);
}

void soap_dialog_refer(const str& content)
{
    expect_ctrl_run_mutex();
    dispatch_call_refer(read_record<dialog_refer_event>(content));
}

void soap_update_cid(const str& content)
{
    expect_ctrl_run_mutex();
    str old_call_id, port;
    read_two_texts(content, e_old, old_call_id, e_new, port);
    // Every leg has a SIP Call-ID: an empty Old names none.
    int leg = old_call_id.empty() ? 0 : legs.find_row(column::cid, old_call_id);
    if (leg != 0) {
        // From here on find_leg_by_id finds the leg under its port. With Old "1a2b3c4d@pbx" and
        // New "p7", a later Hangup for "p7" reaches the leg whose `cid` is "1a2b3c4d@pbx"; `cid`
        // itself is left unchanged.
        legs.set(leg, column::id, port, false, false);
        // A hangup ordered while the port was unknown could not be delivered; it goes out now that
        // the port is known.
        end_leg_on_its_port(leg, old_call_id, port);
    }
}
