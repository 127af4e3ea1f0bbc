// distribution/orbit.cpp -- the orbit script (see the header).
#include "distribution/orbit.h"

#include "accounts/account_fields.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"
#include "registrar/call_type_publishing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"

// Runs a parked call: the route event answers the parked leg with music and arms a reminder, and
// the timeout event either re-arms it or turns the call into an attendant call to the parker.
// Objects are short-lived copies of the call object's columns, so those must be written before one
// is built. Timers are told apart by this name.
const str orbit_reminder_timer = "park_reminder";

namespace {

const str orbit_reminder_off = "false";
// The level and step with which scripts start the music on hold.
const int orbit_moh_destination = 65536;
const int orbit_moh_delta = 4;
const char* const orbit_retry_ms = "20000";
// The keys of a parked caller kept in `i1`: the latest ones, so a caller who
// keeps pressing cannot grow the cell without bound.
const int orbit_kept_keys = 32;

}  // namespace

orbit::orbit(int call_object_id, int leg_id) : call_script(call_object_id)
{
    // Without an explicit leg the object falls back to the call object's own `leg` column.
    parked_leg = leg_id != 0 ? leg_id : leg.to_int();
    call_id = legs.get(parked_leg, column::id);
    parker = argument.to_int();
    orbit_account = account.to_int();
    domain = get_account_domain(orbit_account);
}

str orbit::moh_source() const
{
    // An account's `id` column holds its row in the table of its type, here `orbits`.
    int row = users.get(orbit_account, column::id).to_int();
    return get_moh_source(orbits.get(row, column::moh), domain);
}

int orbit::reminder_seconds() const
{
    int row = users.get(orbit_account, column::id).to_int();
    str value = orbits.get(row, column::reminder);
    // An empty orbit value defers to the domain, while "false" on the orbit switches the reminder
    // off even if the domain sets one.
    if (value.empty())
        value = domains.get(domain, column::park_reminder);
    if (value.empty() || value == orbit_reminder_off)
        return 0;
    int seconds = value.to_int();
    // Numbers below 1 become a minute: "0" gives 60, "90" stays 90.
    return seconds < 1 ? 60 : seconds;
}

void orbit::on_route()
{
    hangup_other_legs(call_object, parked_leg);
    // Drops a timeout still pending on this dialog; it has to come before the new one is armed
    // below.
    sns_clear_dialog_timeout(call_id);
    sns_set_dialog_state(parked_leg, call_id, str(), false, false, false, str(), true, 200, c_ok, str(), false);
    set_call_state(call_object, "connected");
    sns_set_moh_file(call_id, moh_source(), orbit_moh_destination, orbit_moh_delta);
    // The reminder rings the parker as an extension, so a call parked by another kind of account
    // just keeps its music.
    if (!is_extension_account(parker))
        return;
    int seconds = reminder_seconds();
    if (seconds > 0)
        sns_set_dialog_timeout(call_id, str(seconds * 1000, 0), orbit_reminder_timer, str());
}

void orbit::on_dtmf(const str& key)
{
    if (key.length() == 1) {
        values[0] += key;
        // With 32 keys stored, the next one pushes out the oldest.
        if (values[0].length() > orbit_kept_keys)
            values[0] = values[0].right(orbit_kept_keys);
        return;
    }
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Received unknown DTMF %s", key), str::null);
}

void orbit::on_timeout(const str& first, const str&)
{
    if (first != orbit_reminder_timer)
        return;
    // An unavailable parker is tried again every 20 seconds, with the caller still on the orbit
    // and hearing music.
    if (!extension_is_available(parker)) {
        if (log_enabled(3, 5))
            log_message(3, 5, str("Park reminder failed, retry in 20 seconds"), str::null);
        sns_set_dialog_timeout(call_id, str(orbit_retry_ms), orbit_reminder_timer, str(orbit_account, 0));
        return;
    }
    if (log_enabled(3, 5))
        log_message(3, 5, str("Park reminder"), str::null);
    int call = legs.get(parked_leg, column::ref).to_int();
    // The type has to change before the attendant is built on the same call object.
    set_call_type(call, 0, c_type_attendant);
    // This object changed nothing, so its write-back leaves the attendant's
    // columns as the attendant wrote them.
    attendant(call).on_route(parker, false);
}
