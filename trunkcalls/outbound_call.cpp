// trunkcalls/outbound_call.cpp -- the outgoing leg of a call by the dial
// plan (see the header).
#include "trunkcalls/outbound_call.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/credit.h"
#include "accounts/decimals.h"
#include "accounts/destination_uri.h"
#include "accounts/dial_plans.h"
#include "accounts/number_forms.h"
#include "accounts/rates.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/dialled_strings.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"
#include "trunkcalls/co_lines.h"
#include "trunkcalls/trunk_addresses.h"
#include "trunkcalls/trunk_failover.h"

namespace {

// Turns a dialled number into an outgoing call and reports the outcome as an outbound_ code.
// start_outbound_call reads the number into its forms, lets the dial plan choose a route and takes
// one of three ways: a trunk, the loopback, or an account of the domain. On the trunk way a line
// is picked first, then rate and credit are checked, and only then are the leg created, the dialog
// started and the leg's columns filled. The columns carry the charge, the account and the dialled
// number along with the leg.
const str word_true = "true";
const str word_false = "false";
// Must be the same text as extcall_timer_request_timeout, by which the script recognises and
// cancels this timer.
const str kind_request_timeout = "request-timeout";
const str loopback_trunk = "lo";
const str loopback_proxy = "sip:loopback";
const str privacy_rfc3325 = "rfc3325";

// The three forms of the dialled number: the URI the dial plan sees (its
// user part dialable), the dialable and the global form.
struct dialled_number {
    sip_uri uri;
    str dialable;
    str global;
};

// A sip or sips URI keeps its host and only gets the dialable user part; other input is taken as a
// bare number and made into a URI of the domain.
dialled_number read_number(int domain_id, const str& number)
{
    dialled_number d;
    d.uri.set(number);
    // The text is parsed as a URI first just to learn its scheme; for a bare number the result is
    // replaced below.
    str scheme = d.uri.scheme();
    if (scheme.equals_nocase("sip") || scheme.equals_nocase("sips")) {
        str user = d.uri.user();
        d.dialable = to_dialable_number(domain_id, user);
        d.global = to_global_number_for_domain(domain_id, user);
        d.uri.set_user(d.dialable);
    } else {
        d.dialable = to_dialable_number(domain_id, number);
        d.global = to_global_number_for_domain(domain_id, number);
        d.uri.set(make_destination_uri(d.dialable, domain_id));
    }
    return d;
}

// Whether the caller's number is withheld (CLIP): the call's own `clip`
// first, else by the kind of the dialling account; an emergency call from an
// extension always shows it.
bool withholds_caller_id(int call_object, int account_id, int domain_id, const str& global)
{
    if (cobjs.get(call_object, column::clip) == word_true)
        return true;
    str type = users.get(account_id, column::type);
    if (type == "callingcards")
        return callingcards.get(users.get(account_id, column::id).to_int(), column::block_cid) == word_true;
    // Accounts of these kinds show the number, so the emergency and extension tests below do not
    // apply to them.
    if (type == "acds" || type == "hunts" || type == "attendants" || type == "ivrnodes")
        return false;
    // Has to stand before the block_cid test, which would otherwise withhold the number on an
    // emergency call.
    if (is_emergency_number(domain_id, global))
        return false;
    return get_extension_field(account_id, column::block_cid) == word_true;
}

void set_leg_cell(int leg, const char* column, const str& value)
{
    legs.set(leg, column, value, false, false);
}

// Starts a new dialog towards the loopback proxy instead of a trunk, so no line, rate or credit is
// looked at on this way.
int place_loopback_leg(int& out_new_leg, int call_object, int leg, int account_id, const str& text,
                       const dialled_number& d, const str& number, const dial_plan_route& route)
{
    int domain_id = cobjs.get(call_object, column::domain).to_int();
    str call_id = make_call_id();
    name_addr from(cobjs.get(call_object, column::from));
    str address = str::format("%s@%s", format_arg(from.uri().user()), format_arg(from.uri().host()));
    str ani = get_account_ani(account_id);
    str from_text = from.print();
    // The ANI replaces the user part only when the From belongs to a known account; the number of
    // an outside caller passes unchanged.
    if (find_account_by_address(address, false) != 0 && !ani.empty()) {
        from.uri().set_user(ani);
        from_text = from.print();
    }
    name_addr to(route.destination);
    str to_text = to.print();
    bool clip = withholds_caller_id(call_object, account_id, domain_id, d.global);
    bool secure = legs.get(leg, column::sec) == word_true;
    str diversion = cobjs.get(call_object, column::diversion);
    int new_leg_id = new_leg(false, str(), call_id, from_text, to_text, call_object, secure);
    // The dialog has not been started yet, so there is nothing to undo.
    if (new_leg_id == 0)
        return outbound_no_line;
    sns_start_dialog(call_id, "<" + to.uri().get_text() + ">", from_text, to_text, loopback_proxy, str(),
                     get_account_name_addr(account_id, str()), clip, privacy_rfc3325, diversion, "0", str(),
                     legs.get(leg, column::id), secure, str(), str(), str(), false, str(), false, !text.empty());
    // A word in place of the trunk number marks the leg as loopback, in line with the "0" given as
    // trunk when the dialog was started.
    set_leg_cell(new_leg_id, column::trunk, loopback_trunk);
    set_leg_cell(new_leg_id, "cu", str(account_id, 0));
    set_leg_cell(new_leg_id, column::cr, d.dialable);
    set_leg_cell(new_leg_id, column::inbound, word_false);
    set_leg_cell(new_leg_id, column::symbol, text);
    set_leg_cell(new_leg_id, column::number, number);
    set_leg_cell(new_leg_id, column::type, cobjs.get(call_object, column::type));
    // Set on success only; on an early return the variable keeps its old value.
    out_new_leg = new_leg_id;
    return outbound_placed;
}

// Used when the route has neither a usable trunk nor the loopback. An extension is rung at its
// registrations, another kind of account goes through the general routing. Neither way sets a new
// leg number for the caller.
int reach_local_account(int call_object, int leg, int account_id, const dial_plan_route& route)
{
    int domain_id = cobjs.get(call_object, column::domain).to_int();
    int target = route.destination.empty() ? 0 : find_account(domain_id, route.destination, false);
    if (target == 0)
        return outbound_no_route;
    if (!is_extension_account(target)) {
        // The routing takes over the call object, so the caller gets handed_over instead of placed
        // and has no leg of its own to follow.
        route_call(account_id, call_object, sip_uri(make_destination_uri(route.destination, domain_id)), str());
        return outbound_handed_over;
    }
    // The registrations are those of the redirect target, while the free line is checked, and the
    // ringing done, for the dialled extension itself.
    std::set<int> found = find_subscriptions(redirect_target_account(target), str());
    std::vector<int> registrations(found.begin(), found.end());
    // Not registered and busy give the same result, outbound_no_line; the log message names both.
    if (registrations.empty() || !extension_has_free_line(target, true, false)) {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("Could not start call to extension %s because there is no registration or the "
                                    "extension is busy",
                                    format_arg(route.destination)),
                        str::null);
        return outbound_no_line;
    }
    ring_registrations(registrations, call_object, leg, cobjs.get(call_object, column::from),
                       cobjs.get(call_object, column::to), account_id, target, legs.get(leg, column::sec) == word_true,
                       str(), str(), false);
    return outbound_placed;
}

// The charge columns of a trunk leg from the trunk's rate for the number.
struct trunk_charge {
    str cost;      // `cc`: charged up front
    str price;     // `cp`: price and currency
    str duration;  // `cd`: the charging period in seconds
};

// outbound_placed only means "go ahead" here, as no leg exists yet. A trunk without rates passes
// with empty charge columns.
int check_rate_and_credit(int trunk, int account_id, const dialled_number& d, const dial_plan_route& route,
                          trunk_charge& out_charge)
{
    if (!trunk_has_rates(trunk))
        return outbound_placed;
    int rate = find_rate(trunk, d.dialable);
    if (rate == 0) {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("No rate found for destination %s on trunk %s", format_arg(route.destination),
                                    format_arg(trunks.get(trunk, column::name))),
                        str::null);
        return outbound_no_rate;
    }
    str price = rates.get(rate, column::price);
    str currency = trunks.get(trunk, column::cur);
    out_charge.cost = rates.get(rate, column::upfront);
    out_charge.duration = rates.get(rate, column::period);
    // A rate without a period is charged by the minute.
    if (out_charge.duration.empty())
        out_charge.duration = "60";
    out_charge.price = currency.empty() ? price : str::format("%s %s", format_arg(price), format_arg(currency));
    // The credit must cover the up-front cost plus the price once: 0.10 and 0.02 need 0.12. The
    // sum is made by decimal_add because the amounts are texts.
    if (!account_has_credit(account_id, decimal_add(out_charge.cost, price))) {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("Extension %s has not enough credit for destination %s on trunk %s",
                                    format_arg(get_account_name(account_id)), format_arg(route.destination),
                                    format_arg(trunks.get(trunk, column::name))),
                        str::null);
        return outbound_no_credit;
    }
    return outbound_placed;
}

// The request URI with its number in the trunk's form.
str trunk_request_uri(int trunk, int domain_id, const str& request_uri)
{
    sip_uri uri(request_uri);
    str global = to_global_number_for_domain(domain_id, uri.user());
    str trunk_number = format_number_for_trunk(trunk, global);
    // When the trunk's form equals the global one, the URI goes out exactly as it came in, without
    // being taken apart and printed again.
    if (trunk_number == global)
        return request_uri;
    uri.set_user(trunk_number);
    return uri.get_text();
}

int place_trunk_leg(int& out_new_leg, int call_object, int leg, int account_id, const str& number, const str& text,
                    const dialled_number& d, const dial_plan_route& route, int coline)
{
    int trunk = route.trunk_id;
    int domain_id = cobjs.get(call_object, column::domain).to_int();
    trunk_charge charge;
    // Checked before anything is created, so a refused call leaves no leg and no dialog behind.
    int checked = check_rate_and_credit(trunk, account_id, d, route, charge);
    if (checked != outbound_placed)
        return checked;
    str call_id = make_call_id();
    str call_from = cobjs.get(call_object, column::from);
    bool clip = withholds_caller_id(call_object, account_id, domain_id, d.global);
    str diversion = cobjs.get(call_object, column::diversion);
    // The caller is no extension, or the call was diverted, so the From may be a foreign number;
    // the log shows what goes out as source.
    if ((legs.get(leg, column::ext).empty() || !diversion.empty()) && log_enabled(1, 5))
        log_message(1, 5, str::format("Using %s as redirect source address", format_arg(call_from)), str::null);
    trunk_addresses a = make_trunk_addresses(trunk, account_id, name_addr(call_from), name_addr(route.destination));
    bool emergency = cobjs.get(call_object, column::priority) == "911";
    // Only the From is formatted with the emergency flag; To and identity are not.
    str from = format_trunk_party(domain_id, trunk, emergency, a.from, false);
    str to = format_trunk_party(domain_id, trunk, false, a.to, true);
    str identity = format_trunk_party(domain_id, trunk, false, a.identity, false);
    str request_uri = trunk_request_uri(trunk, domain_id, a.request_uri);
    // The registration user may be left empty, in which case the account name serves for signing
    // in.
    str username = trunks.get(trunk, column::reg_user);
    if (username.empty())
        username = trunks.get(trunk, column::reg_account);
    // Trunks with this setting are sent no diversion, even when the call has one.
    if (trunks.get(trunk, column::to) == "msum")
        diversion = str();
    bool accept_redirect = trunks.get(trunk, column::redirect) == word_true;
    bool secure = legs.get(leg, column::sec) == word_true && trunks.get(trunk, column::trusted) != word_true;
    int new_leg_id = new_leg(false, str(), call_id, from, to, call_object, secure);
    // Without a leg no dialog may be started; the number is passed out only after this test.
    if (new_leg_id == 0)
        return outbound_no_line;
    out_new_leg = new_leg_id;
    // The codec lock counts as on unless the column says "false", so an empty column locks.
    sns_start_dialog(call_id, "<" + request_uri + ">", from, to, a.outbound_proxy, str(), identity, clip,
                     trunks.get(trunk, column::privacy), diversion, str(trunk, 0), str(), legs.get(leg, column::id),
                     secure, username, trunks.get(trunk, column::reg_pass), str(), accept_redirect,
                     trunks.get(trunk, column::codecs), trunks.get(trunk, column::codec_lock) != word_false,
                     !text.empty());
    set_leg_cell(new_leg_id, "trunk", str(trunk, 0));
    set_leg_cell(new_leg_id, "cu", str(account_id, 0));
    // A trunk leg records the global form of the number, whereas the loopback leg records the
    // dialable one.
    set_leg_cell(new_leg_id, column::cr, d.global);
    set_leg_cell(new_leg_id, column::cp, charge.price);
    set_leg_cell(new_leg_id, column::cd, charge.duration);
    set_leg_cell(new_leg_id, column::cc, charge.cost);
    set_leg_cell(new_leg_id, column::inbound, word_false);
    set_leg_cell(new_leg_id, column::symbol, text);
    // Records the place in the dial plan this route came from, the same value with which
    // start_outbound_call resumes after a failover.
    set_leg_cell(new_leg_id, "prio", str(route.preference, 0));
    set_leg_cell(new_leg_id, column::number, number);
    set_leg_cell(new_leg_id, column::type, "trunk");
    if (accept_redirect && log_enabled(3, 5))
        log_message(3, 5,
                    str::format("Charge user %s for redirecting calls", format_arg(get_account_name(account_id))),
                    str::null);
    // The line was only picked until now; it can be tied to the call once the leg exists. 0 means
    // that there is no line to seize.
    if (coline != 0)
        seize_co_line(coline, new_leg_id);
    // Seconds in the trunk's row, milliseconds in the timer: 20 becomes 20000, and 0 sets none.
    // The timer runs under the call object's id, not the leg's, because the script cancels it
    // there when the far end responds.
    int timeout = trunks.get(trunk, column::request_timeout).to_int();
    if (timeout != 0)
        sns_set_dialog_timeout(cobjs.get(call_object, column::id), str(timeout * 1000, 0), kind_request_timeout, str());
    return outbound_placed;
}

}  // namespace

// Must be called with the lock held that expect_ctrl_run_mutex checks. start_position is where the
// dial plan begins its search. out_new_leg is set on the trunk and loopback ways only, so with
// other outcomes it says nothing.
int start_outbound_call(int& out_new_leg, int call_object, int leg, int account_id, const str& number,
                        const str& text, int start_position)
{
    expect_ctrl_run_mutex();
    int domain_id = cobjs.get(call_object, column::domain).to_int();
    dialled_number d = read_number(domain_id, number);
    dial_plan_route route =
        evaluate_dial_plan(account_id, d.uri, cobjs.get(call_object, column::tp).to_int(), start_position, leg);
    // A trunk id alone is not enough: with an empty destination or without a row for the trunk,
    // the call is tried as loopback or local instead.
    bool trunk_call = route.trunk_id != 0 && !route.destination.empty() && trunks.has_row(route.trunk_id);
    if (!trunk_call) {
        if (route.loopback)
            return place_loopback_leg(out_new_leg, call_object, leg, account_id, text, d, number, route);
        return reach_local_account(call_object, leg, account_id, route);
    }
    int coline = 0;
    if (!allocate_coline(route.trunk_id, "i", coline, account_id, str())) {
        // No free line is treated like a 500 from the trunk. If failover applies, the whole
        // evaluation runs again from this route's preference, and the result of that attempt is
        // returned.
        if (check_trunk_failover(route.trunk_id, 500, number))
            return start_outbound_call(out_new_leg, call_object, leg, account_id, number, text, route.preference);
        return outbound_no_line;
    }
    return place_trunk_leg(out_new_leg, call_object, leg, account_id, number, text, d, route, coline);
}
