// registrar/dialog_snapshots.cpp -- an account's dialog snapshot from the
// call tables (see the header).
#include "registrar/dialog_snapshots.h"

#include <algorithm>
#include <climits>
#include <set>

#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/service_flag_hooks.h"
#include "runtime/protocol_words.h"
#include "sip/name_addr.h"

// Turns the call tables into a list of account_dialog entries for one account.
// collect_account_dialogs picks a rule by the account's `type` cell, finds the calls that belong
// to it and lets the rule fill a new entry for each. A rule that returns early leaves the
// remaining fields as constructed, and the entry is still listed unless it is a line without a
// call. Nothing is kept between calls.
const str c_dialog_on = "on";
const str c_dialog_off = "off";
const str c_dialog_hold = "hold";
const str c_dialog_pickup = "pickup";
const str c_dialog_initiator = "initiator";
const str c_dialog_recipient = "recipient";

// A service flag has no call behind it, so its dialog carries this fixed Call-ID.
static const str service_flag_call_id = "dummy";

static str decimal_text(int n)
{
    return str(n, 0);
}

// A value index keeps equal values in the order their cells were written;
// the snapshot lists calls by ascending row id.
static std::vector<int> ascending(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

void set_dialog_parties(account_dialog& dialog, int call_object)
{
    name_addr from(cobjs.get(call_object, column::from));
    name_addr to(cobjs.get(call_object, column::to));
    // URI and display name are stored apart, because the XML builder takes them as separate
    // values.
    dialog.from = from.uri().get_text();
    dialog.to = to.uri().get_text();
    dialog.from_display = from.display_name();
    dialog.to_display = to.display_name();
}

void call_object_dialog(account_dialog& out_dialog, int call_object, int account_id)
{
    // Set before any early return, so even an idle call leaves an entry that names its call
    // object.
    out_dialog.call_object = call_object;
    str state = cobjs.get(call_object, column::state);
    if (state == c_idle)
        return;
    int leg = cobjs.get(call_object, column::leg).to_int();
    out_dialog.leg = leg;
    str call_id = legs.get(leg, column::cid);
    // Without a Call-ID on the primary leg the entry keeps only call object and leg, with no
    // parties or state.
    if (call_id.empty())
        return;
    int leg_account = legs.get(leg, column::ext).to_int();
    // The account is the initiator when the call's primary leg is its own. The test for 0 keeps a
    // leg without an extension from matching account 0.
    bool initiator = leg_account != 0 && leg_account == account_id;
    out_dialog.call_id = call_id;
    set_dialog_parties(out_dialog, call_object);
    const str& own_direction = initiator ? c_dialog_initiator : c_dialog_recipient;
    if (state == c_connected || state == c_ringback) {
        // Connected and ringback calls are reported as recipient on both sides, even to the
        // initiator.
        out_dialog.direction = c_dialog_recipient;
        out_dialog.state = c_dialog_on;
    } else if (state == c_alerting) {
        out_dialog.direction = own_direction;
        out_dialog.state = initiator ? c_dialog_on : c_dialog_pickup;
    } else if (state == c_onhold) {
        out_dialog.direction = own_direction;
        out_dialog.state = initiator ? c_dialog_hold : c_dialog_on;
    } else if (state == c_holding) {
        out_dialog.direction = own_direction;
        out_dialog.state = initiator ? c_dialog_on : c_dialog_hold;
    } else {
        out_dialog.direction = c_dialog_recipient;
        out_dialog.state = c_dialog_off;
    }
}

void co_line_dialog(account_dialog& out_dialog, int account_id)
{
    int line = users.get(account_id, column::id).to_int();
    int leg = colines.get(line, column::leg).to_int();
    // A free line leaves call_object unset, and collect_account_dialogs drops the entry for that
    // reason.
    if (leg == 0)
        return;
    int call_object = legs.get(leg, column::ref).to_int();
    out_dialog.call_object = call_object;
    out_dialog.leg = leg;
    str state = cobjs.get(call_object, column::state);
    // An idle call on the line still leaves an entry with call object and leg, but without Call-ID
    // or state.
    if (state == c_idle)
        return;
    out_dialog.call_id = legs.get(leg, column::cid);
    set_dialog_parties(out_dialog, call_object);
    // The side is judged by comparing legs, not accounts as in call_object_dialog: the hold words
    // below are read from the primary leg's view.
    bool primary = cobjs.get(call_object, column::leg).to_int() == leg;
    // A ringing c_type_extcall call shows as "on" and cannot be picked up. The direction is not
    // set for lines.
    if (state == c_alerting || state == c_ringback)
        out_dialog.state = cobjs.get(call_object, column::type) == c_type_extcall ? c_dialog_on : c_dialog_pickup;
    else if (state == c_onhold)
        out_dialog.state = primary ? c_dialog_hold : c_dialog_on;
    else if (state == c_holding)
        out_dialog.state = primary ? c_dialog_on : c_dialog_hold;
    else
        out_dialog.state = c_dialog_on;
}

void service_flag_dialog(account_dialog& out_dialog, int account_id, const str& flag_state)
{
    // Only the exact text "true" fills the entry; for any other state the caller lists an empty
    // one.
    if (flag_state != "true")
        return;
    out_dialog.direction = c_dialog_recipient;
    out_dialog.call_id = service_flag_call_id;
    out_dialog.state = c_dialog_on;
    out_dialog.from = get_account_name_addr(account_id, str());
    // The flag account stands on both sides, as there is no second party.
    out_dialog.to = out_dialog.from;
}

// The dialog of an ACD queue's call: the caller waits ("pickup") until the
// script's state word says an agent has it.
static void acd_call_dialog(account_dialog& out_dialog, int call_object)
{
    out_dialog.call_object = call_object;
    out_dialog.leg = cobjs.get(call_object, column::leg).to_int();
    out_dialog.call_id = legs.get(out_dialog.leg, column::cid);
    set_dialog_parties(out_dialog, call_object);
    out_dialog.direction = c_dialog_recipient;
    // Here the script's `is` cell decides, not the call's `state` cell, so an idle call is not
    // skipped as it is in call_object_dialog.
    out_dialog.state = cobjs.get(call_object, column::is) == c_connected ? c_dialog_on : c_dialog_pickup;
}

void collect_account_dialogs(dialog_snapshot& out_snapshot, int account_id)
{
    str type = users.get(account_id, column::type);
    str account = decimal_text(account_id);
    if (type == "srvflags") {
        account_dialog dialog;
        service_flag_dialog(dialog, account_id, query_service_flag_state(account_id));
        out_snapshot.push_back(dialog);
    } else if (type == "colines") {
        account_dialog dialog;
        co_line_dialog(dialog, account_id);
        if (dialog.call_object != 0)
            out_snapshot.push_back(dialog);
    } else if (type == "acds") {
        for (int call_object :
             ascending(cobjs.select_rows_2(column::type, c_type_acd, column::iu, account, INT_MAX, 0, false))) {
            account_dialog dialog;
            acd_call_dialog(dialog, call_object);
            out_snapshot.push_back(dialog);
        }
    } else if (type == "extensions") {
        // The set merges several legs in one call, so legs 3 and 9 that both refer to call 5 give
        // one dialog. It also yields ascending row ids without a sort.
        std::set<int> call_objects;
        for (int leg : legs.select_rows(column::ext, account, INT_MAX, 0, false)) {
            int call_object = legs.get(leg, column::ref).to_int();
            // A leg with reference 0 belongs to no call and is left out.
            if (call_object != 0)
                call_objects.insert(call_object);
        }
        for (int call_object : call_objects) {
            account_dialog dialog;
            call_object_dialog(dialog, call_object, account_id);
            out_snapshot.push_back(dialog);
        }
    } else {
        // Hunt groups and all other types come here, with their calls found by `iu`. An account
        // with no calls leaves the snapshot as it was.
        for (int call_object : ascending(cobjs.select_rows(column::iu, account, INT_MAX, 0, false))) {
            account_dialog dialog;
            call_object_dialog(dialog, call_object, account_id);
            out_snapshot.push_back(dialog);
        }
    }
}
