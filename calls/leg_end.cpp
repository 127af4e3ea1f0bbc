// calls/leg_end.cpp -- the core reports that a leg is gone: its records,
// its listeners, and the call it leaves behind.
#include "accounts/account_fields.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/csta_event_hooks.h"
#include "accounts/extension_fields.h"
#include "calls/call_ending.h"
#include "calls/call_record_hooks.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/hoot_script_hooks.h"
#include "calls/tapi_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"

std::atomic<uint64_t> ended_calls_unanswered{0};
std::atomic<uint64_t> ended_calls_answered{0};

namespace {

const str word_true = "true";
const str state_terminated = "terminated";
const str state_idle = "idle";
const str reason_redirected = "redirected";
const str reason_normal = "normal";

// The leg's extension learns of the end: CSTA monitors, then the web console.
void tell_extension_listeners(int call_object, int leg, int extension)
{
    bool redirected = legs.get(leg, column::reason) == reason_redirected;
    hooked_csta_notify_leg_state(leg, str(), state_terminated, redirected ? reason_redirected : reason_normal);
    post_console_call_update(extension, call_object, leg, legs.get(leg, column::inbound) == word_true);
}

}  // namespace

void end_leg(int call_object, int leg, const str& report)
{
    // A set on a missing row would create it: a leg already gone stays gone.
    if (!legs.has_row(leg))
        return;
    legs.set(leg, column::stat, report, false, false);
    set_call_segment(call_object, str());
    record_ending_leg(call_object, leg);
    str extension_text = legs.get(leg, column::ext);
    int extension = extension_text.to_int();
    if (extension != 0)
        tell_extension_listeners(call_object, leg, extension);
    str trunk = legs.get(leg, column::trunk);
    str tapi = legs.get(leg, column::tapi);
    bool answered = !legs.get(leg, column::connect).empty();
    legs.delete_row(leg);
    if (extension != 0) {
        if (answered && legs.count_rows(column::ext, extension_text) == 0)
            set_extension_field(extension, column::avail, u64_to_hex((uint64_t)rtimestamp::now().ns));
        update_account_blf(extension, 0);
    }
    if (!trunk.empty())
        release_co_line(leg);
    if (!tapi.empty())
        tapi_leg_state_changed(leg, tapi);
    if (call_legs(call_object).empty())
        remove_call(call_object);
}

void remove_call(int call_object)
{
    // Only a call object that exists is counted: an end reported twice for
    // the same call must not count it twice.
    if (!cobjs.has_row(call_object))
        return;
    int script_account = cobjs.get(call_object, column::iu).to_int();
    str state = cobjs.get(call_object, column::state);
    set_call_segment(call_object, str());
    cobjs.delete_row(call_object);
    if (script_account != 0) {
        update_account_blf(script_account, 0);
        if (is_hoot_account(script_account))
            page_recorded_message(script_account);
    }
    if (state == c_alerting || state == state_idle)
        ended_calls_unanswered++;
    else
        ended_calls_answered++;
    remove_expired_legs();
}
