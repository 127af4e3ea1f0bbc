// calls/leg_states.cpp -- leg state words and their publishing (see the
// header).
#include "calls/leg_states.h"

#include "accounts/account_fields.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/csta_event_hooks.h"
#include "calls/tapi_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"

namespace {

// Turns state codes and state words into changes of a leg's row and tells whatever shows the leg.
// A code enters through follow_state_code, which picks the word; set_leg_state stores it and
// propagate_leg_state then reads the row again for the listeners, so the write has to come before
// the publishing.
const str word_true = "true";
const str state_terminated = "terminated";
const str reason_normal = "normal";
const str type_colines = "colines";

// The leg's extension: its lamps, its CSTA monitors, its web console.
void publish_extension_leg(int leg_id, int extension)
{
    update_account_blf(extension, 0);
    hooked_csta_notify_leg_state(leg_id, legs.get(leg_id, column::from), str(), reason_normal);
    post_console_call_update(extension, legs.get(leg_id, column::ref).to_int(), leg_id,
                             legs.get(leg_id, column::inbound) == word_true);
}

}  // namespace

void set_leg_state(int leg_id, const str& state)
{
    // A set on a missing row would create it, so a late event must not bring back a deleted leg.
    if (leg_id == 0 || !legs.has_row(leg_id))
        return;
    str old = legs.get(leg_id, column::state);
    if (old == state || old == state_terminated)
        return;
    legs.set(leg_id, column::state, state, false, false);
    propagate_leg_state(leg_id);
}

void propagate_leg_state(int leg_id)
{
    if (leg_id == 0 || !legs.has_row(leg_id))
        return;
    int extension = legs.get(leg_id, column::ext).to_int();
    if (extension != 0)
        publish_extension_leg(leg_id, extension);
    str tapi = legs.get(leg_id, column::tapi);
    if (!tapi.empty())
        tapi_leg_state_changed(leg_id, tapi);
    int coline = colines.find_row(column::leg, str(leg_id, 0));
    if (coline == 0)
        return;
    // The lamp hangs on an account, not on the line itself: the users row of type "colines" whose
    // id is the line's row number as text.
    int account = users.find_row_2(column::type, type_colines, column::id, str(coline, 0));
    if (account != 0)
        update_account_blf(account, 0);
}

void follow_state_code(int leg_id, int state_code)
{
    if (leg_id == 0 || !legs.has_row(leg_id))
        return;
    bool answer = state_code >= 200 && state_code <= 299;
    // Only the first answer counts: a second 200 finds connect filled and leaves the time alone.
    // It is written before the state, so listeners told of "connected" can already read it.
    if (answer && legs.get(leg_id, column::connect).empty())
        legs.set(leg_id, column::connect, walltime_now().to_text(), true, false);
    if (state_code >= 101 && state_code <= 199)
        set_leg_state(leg_id, legs.get(leg_id, column::inbound) == "true" ? c_ringback : c_alerting);
    if (answer) {
        // A 200 sent to a leg that is "holding" or "onhold" must not turn it into "connected";
        // only a leg not yet answered moves on.
        str state = legs.get(leg_id, column::state);
        if (state.empty() || state == c_alerting || state == c_ringback)
            set_leg_state(leg_id, c_connected);
    }
}
