// calls/call_keys.cpp -- keys received on a leg: the confirmation key of an
// answer, the in-call recording codes of the domain, and the call script.
#include "calls/call_recording.h"
#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "calls/leg_event_dispatch.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"

namespace call_keys {

const str reason_ok = "Ok";
const str mode_on = "on";
const str mode_off = "off";
// Keys more than this many whole seconds apart start a new sequence.
const int64_t key_pause_seconds = 5;

// The answer waits for this key: the first word of `symbol` (a second word
// names what the end of the prompt does).
bool is_confirmation_key(int leg, const str& key)
{
    str expected = legs.get(leg, column::symbol).field(0, ' ');
    return !expected.empty() && expected == key;
}

void connect_by_confirmation_key(int leg, const str& call_id)
{
    if (log_enabled(1, 8))
        log_message(1, 8, "Connect by confirmation key", str::null);
    legs.set(leg, column::symbol, str(), false, false);
    dialog_response_event answer;
    answer.call_id = call_id;
    answer.code = 200;
    answer.explanation = reason_ok;
    dispatch_call_connect(answer);
}

// Collects an extension's keys; true when they made a recording code, which
// then is the key's whole effect.
bool collect_recording_code(int leg, int call, const str& call_id, const str& key)
{
    rtimestamp now = rtimestamp::now();
    str stamp = legs.get(leg, column::stamp);
    str digits = legs.get(leg, column::digits);
    if (!stamp.empty()) {
        int64_t pause = now.seconds_since(rtimestamp((int64_t)u64_from_hex(stamp)));
        if (pause > key_pause_seconds) {
            if (log_enabled(2, 8))
                log_message(2, 8, str::format("Received no DTMF for %d seconds, clearing input", (int)pause),
                            str::null);
            digits = str();
        }
    }
    digits += key;
    legs.set(leg, column::stamp, u64_to_hex((uint64_t)now.ns), false, false);
    legs.set(leg, column::digits, digits, false, false);
    int domain = cobjs.get(call, column::domain).to_int();
    if (digits == domains.get(domain, column::record_start)) {
        if (log_enabled(2, 6))
            log_message(2, 6, "Turn recording on", str::null);
        dispatch_call_record(call_id, mode_on);
        return true;
    }
    if (digits == domains.get(domain, column::record_end)) {
        if (log_enabled(2, 6))
            log_message(2, 6, "Turn recording off", str::null);
        dispatch_call_record(call_id, mode_off);
        return true;
    }
    return false;
}

}  // namespace call_keys

void dispatch_call_dtmf(const dialog_dtmf_event& event)
{
    expect_ctrl_run_mutex();
    using namespace call_keys;
    int leg = find_event_leg(event.call_id, "DTMF", 2, 1);
    if (leg == 0)
        return;
    if (is_confirmation_key(leg, event.dtmf)) {
        connect_by_confirmation_key(leg, event.call_id);
        return;
    }
    int call = legs.get(leg, column::ref).to_int();
    if (log_enabled(2, 6))
        log_message(2, 6, str::format("Received DTMF %s", event.dtmf), str::null);
    if (legs.get(leg, column::ext).to_int() != 0 && collect_recording_code(leg, call, event.call_id, event.dtmf))
        return;
    if (leg == call_primary_leg(call))
        script_primary_key(call, event.dtmf);
    else
        script_leg_key(call, event.call_id, event.dtmf);
}
