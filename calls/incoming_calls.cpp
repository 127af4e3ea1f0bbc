// calls/incoming_calls.cpp -- incoming calls (see the header).
#include "calls/incoming_calls.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/languages.h"
#include "accounts/number_forms.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/dialled_strings.h"
#include "calls/dialog_policy.h"
#include "calls/incoming_call_values.h"
#include "calls/leg_event_dispatch.h"
#include "calls/mailbox_script_hooks.h"
#include "calls/trunk_numbers.h"
#include "calls/park_pickup_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "accounts/coline_hooks.h"

namespace {

// Turns a new incoming dialog into a call object with the caller's leg, or refuses it with a SIP
// code. dispatch_incoming_call keeps one incoming_call_values on its stack and passes it from step
// to step: caller, number rewriting, destination, request URI, account views, line, domain,
// limits. Later steps read what earlier ones left in it, so their order matters. create_call makes
// the rows once those tests have passed; the call then goes to route_call, or to
// join_replaced_call when an account sent a Replaces value.
const str loopback_trunk = "lo";
const str type_extensions = "extensions";
const str reason_not_found = "Not Found";
const str reason_not_available = "Not Available";
const str reason_busy_here = "Busy Here";

void refuse(const dialog_state_event& event, int code, const str& reason)
{
    sns_set_dialog_state(0, event.call_id, str(), false, false, false, str(), false, code, reason, str(), false);
}

// Who calls: the identity or From, no account that is not an extension, the
// loopback trunk or the trunk-or-account choice.
void identify_caller(const dialog_state_event& event, incoming_call_values& call)
{
    // The identity, when present, decides the account, but call.from still takes the event's From,
    // so the two can name different users until dispatch_incoming_call rewrites From.
    find_account_by_uri_text(event.identity.empty() ? event.from : event.identity, call.caller_account,
                             call.caller_domain);
    call.from = event.from;
    call.to = event.to;
    call.uri_text = event.uri;
    // The loopback name is no row number and becomes 0, so the later tests for trunk != 0 pass
    // over loopback calls; code that must tell them apart compares event.trunk again.
    call.trunk = event.trunk == loopback_trunk ? 0 : event.trunk.to_int();
    if (call.caller_account != 0 && users.get(call.caller_account, column::type) != type_extensions) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("Call from account %s: Not an extension", get_account_name(call.caller_account)),
                        str::null);
        // Only the account is cleared. caller_domain keeps the domain found with it, and
        // find_destination still uses that for its emergency number test.
        call.caller_account = 0;
    }
    // A loopback call loses its account even when the identity matched one, because
    // dispatch_incoming_call tests the account first and would otherwise never reach
    // normalize_loopback_call.
    if (event.trunk == loopback_trunk)
        call.caller_account = 0;
    else
        prefer_trunk_or_account(call.trunk, call.caller_account);
    if (call.caller_account != 0 && log_enabled(3, 8))
        log_message(3, 8, str::format("Call from an user %s", get_account_name(call.caller_account)), str::null);
    if (call.trunk != 0 && log_enabled(3, 8))
        log_message(3, 8, str::format("Call from a trunk %d", call.trunk), str::null);
}

// A phone whose account is hot-desked calls as the hot-desk extension, except
// for the domain's emergency numbers and the hot-desking code itself.
void apply_hot_desking(incoming_call_values& call)
{
    int hot_desk = find_extension_by_cfr(call.caller_domain, get_account_name(call.caller_account));
    if (hot_desk == 0)
        return;
    name_addr to(call.to);
    int domain = find_domain(to.uri().host());
    str user = to.uri().user();
    // The exemption needs the called host to be the caller's own domain; an emergency number of
    // some other domain does not keep the phone's own account as the caller.
    if (domain == call.caller_domain && is_domain_emergency_number(domain, user))
        return;
    // The code is read from the called domain's row. Exempting it keeps the phone itself as the
    // caller when the hot-desking code is dialled.
    if (user == domains.get(domain, column::code_cfr))
        return;
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("Calling from Hot Desking extension %s", get_account_name(call.caller_account)),
                    str::null);
    // caller_domain stays as it was. From here on the hot-desk extension supplies the From text,
    // the line limit, the codecs and the audio language, so this must run before those are read.
    call.caller_account = hot_desk;
}

// The called account of the To text, with the search of "+" phone numbers in
// every domain, and never an account that takes the place of an emergency
// number of the caller's domain.
void find_destination(incoming_call_values& call)
{
    find_account_by_uri_text(call.to, call.destination_account, call.destination_domain);
    name_addr to(call.to);
    str user = to.uri().user();
    // For example, a To of "sip:+12025550100@host;user=phone" from a trunk is searched in every
    // domain if the first lookup found no account. Without the plus sign or the user=phone
    // parameter, or when an account is calling, the destination stays 0.
    if (call.destination_account == 0 && call.caller_account == 0 && user.at(0) == '+' &&
        to.uri().get_param("user") == "phone") {
        call.destination_account = find_account_by_alias_any_domain(user);
        if (call.destination_account != 0)
            call.destination_domain = get_account_domain(call.destination_account);
    }
    if (log_enabled(8, 8))
        log_message(8, 8,
                    str::format("To is %s, user %d, domain %d", call.to, call.destination_account,
                                call.destination_domain),
                    str::null);
    if (call.destination_account != 0 && call.caller_domain != 0 && is_domain_emergency_number(call.caller_domain, user)) {
        if (log_enabled(3, 3))
            log_message(3, 3, str::format("Calling user %s conflicts with emergency number", user), str::null);
        // With the account at 0 the call is no longer treated as one to that user:
        // apply_account_views goes on to the caller's branch, and find_call_domain cannot pick
        // that user's domain.
        call.destination_account = 0;
    }
}

// The request URI's user in the domain's global form.
void globalize_request_user(sip_uri& uri, int domain_id)
{
    str global = to_global_number_for_domain(domain_id, uri.user());
    if (global != uri.user())
        uri.set_user(global);
}

// The texts as the called (or the calling) account sees them.
void apply_account_views(incoming_call_values& call)
{
    // One branch at most runs, and the called account wins: between two accounts, both texts and
    // the number form follow the called side. With neither account, as in a trunk call to an
    // unknown number, the texts and the URI stay as they are.
    if (call.destination_account != 0) {
        call.to = get_account_name_addr(call.destination_account, call.to);
        call.from = lookup_address_book(call.from, call.destination_domain, call.destination_account,
                                        call.cost_center);
        globalize_request_user(call.request_uri, call.destination_domain);
        if (log_enabled(3, 8))
            log_message(3, 8, str::format("To user %s", get_account_name(call.destination_account)), str::null);
    } else if (call.caller_account != 0) {
        call.to = lookup_address_book(call.to, call.caller_domain, call.caller_account, call.cost_center);
        globalize_request_user(call.request_uri, call.caller_domain);
        if (log_enabled(3, 8))
            log_message(3, 8, str::format("From user %s", get_account_name(call.caller_account)), str::null);
    }
}

// The domain the call object belongs to, 0 when none can be told.
int find_call_domain(const dialog_state_event& event, const incoming_call_values& call)
{
    int domain = 0;
    // The order of the tests is the priority. If an account of domain 3 calls an account of domain
    // 5, the call belongs to domain 3, and the limits of domain 3 are the ones checked.
    if (call.caller_account != 0) {
        domain = get_account_domain(call.caller_account);
        if (log_enabled(1, 8))
            log_message(1, 8,
                        str::format("Set the To domain based on From user %s", get_account_address(call.caller_account)),
                        str::null);
    } else if (event.trunk == loopback_trunk) {
        // Loopback calls go by the request URI's host, even when a destination account was found.
        domain = find_domain(call.request_uri.host());
        if (log_enabled(1, 8))
            log_message(1, 8, str::format("Loopback: Set the To domain to %s", get_domain_name(domain)), str::null);
    } else if (call.destination_account != 0) {
        domain = get_account_domain(call.destination_account);
        if (log_enabled(1, 8))
            log_message(1, 8,
                        str::format("Set the To domain based on To user %s",
                                    get_account_address(call.destination_account)),
                        str::null);
    } else {
        // Last resort: neither account is known and the call is not loopback, so the trunk's own
        // domain is taken. A 0 here makes dispatch_incoming_call refuse the call.
        domain = trunks.get(call.trunk, column::domain).to_int();
        if (log_enabled(1, 8))
            log_message(1, 8, str::format("Set the To domain based on trunk %s", trunks.get(call.trunk, column::name)),
                        str::null);
    }
    return domain;
}

// The call object and the caller's leg with their columns, and the codecs the
// core offers. The new call object's id; 0, and no row, when a table is full.
int create_call(const dialog_state_event& event, const incoming_call_values& call, int call_domain, int coline)
{
    int call_object = cobjs.new_row(false);
    if (call_object == 0)
        return 0;
    cobjs.set(call_object, column::from, call.from, false, false);
    cobjs.set(call_object, column::to, call.to, false, false);
    cobjs.set(call_object, column::id, event.sip_id, false, false);
    cobjs.set(call_object, column::domain, str(call_domain, 0), false, false);
    bool secure = call.request_uri.scheme() == "sips";
    int leg = new_leg(true, event.call_id, event.sip_id, call.from, call.to, call_object, secure);
    if (leg == 0) {
        // The call object was made first because the leg needs its id, so it has to be taken back
        // when no leg can be had.
        cobjs.delete_row(call_object);
        return 0;
    }
    cobjs.set(call_object, column::leg, str(leg, 0), false, false);
    if (!call.caller_number.empty())
        legs.set(leg, column::cr, call.caller_number, false, false);
    set_call_state(call_object, "idle");
    if (call.caller_account != 0) {
        str account = str(call.caller_account, 0);
        legs.set(leg, column::ext, account, false, false);
        legs.set(leg, column::cu, account, false, false);
        cobjs.set(call_object, column::lang, get_account_audio_language(call.caller_account, call.caller_domain), false,
                  false);
        sns_set_codecs(event.call_id, get_extension_field(call.caller_account, column::codecs),
                       get_setting(setting_codec_lock) == "true");
    } else if (call.trunk != 0) {
        legs.set(leg, column::trunk, str(call.trunk, 0), false, false);
        legs.set(leg, column::type, "trunk", false, false);
        // The two locks have opposite defaults: a trunk locks its codecs unless the column says
        // "false", while an account's call is locked only if the setting says "true". An empty
        // value therefore locks the trunk's and not the account's.
        sns_set_codecs(event.call_id, trunks.get(call.trunk, column::codecs),
                       trunks.get(call.trunk, column::codec_lock) != "false");
    }
    if (!event.id.empty())
        legs.set(leg, column::reg, event.id, false, false);
    if (event.privacy)
        cobjs.set(call_object, column::clip, "true", false, false);
    if (!call.cost_center.empty())
        cobjs.set(call_object, column::cmc, call.cost_center, false, false);
    legs.set(leg, column::source, event.transport, false, false);
    if (!call.diversion_reason.empty())
        note_call_diversion(call_object, call.caller_account, call.diversion_reason);
    // A line allocated for the trunk is tied to the new leg. Without one, a calling account is
    // matched with a line row that names it as user and has no leg yet, and that row's id is kept
    // in the call object.
    if (coline != 0) {
        seize_co_line(coline, leg);
    } else if (call.caller_account != 0) {
        str account = str(call.caller_account, 0);
        // The loop runs on after a match, so if several rows fit, the last one visited stays in
        // the column.
        for (int row = colines.first_row_id(); row > 0; row = colines.next_row_id(row))
            if (colines.get(row, column::user) == account && colines.get(row, column::leg).empty())
                cobjs.set(call_object, column::tp, str(row, 0), false, false);
    }
    // Both rows are written once, after their columns are filled, and before the caller of this
    // method routes or joins the call.
    legs.write_row(leg, false);
    cobjs.write_row(call_object, false);
    return call_object;
}

// A Replaces request of an account: the new leg takes the place of a held or
// ringing leg of another call. The named leg must be the caller's own or one
// the caller may watch, or anyone could take over a call by its Call-ID.
void join_replaced_call(const dialog_state_event& event, const incoming_call_values& call, int call_domain,
                        int call_object)
{
    int new_leg_id = call_primary_leg(call_object);
    // The leg is looked up by the text before the first semicolon: "a1b2@host;to-tag=7;from-tag=9"
    // gives "a1b2@host". The search is bound to the new call's domain.
    int found = find_leg_by_cid(call_domain, event.replaces.field(0, ';'));
    if (found == 0 || !may_take_over_leg(found, call.caller_account)) {
        // The new call object and its leg already exist at this point, so turning the request down
        // means hanging up that call; refuse() would leave the rows in place.
        hangup_call(call_object, 404, reason_not_available);
        return;
    }
    int replaced_call = legs.get(found, column::ref).to_int();
    // For a call of type "acd" the request becomes a directed pickup from the account in the
    // call's `iu` column, and 0 means that nothing was picked up.
    if (cobjs.get(replaced_call, column::type) == "acd") {
        int picked = pickup_directed(call.caller_account, new_leg_id,
                                     get_account_name(cobjs.get(replaced_call, column::iu).to_int()), 1);
        if (picked == 0) {
            hangup_call(call_object, 404, reason_not_available);
            return;
        }
        // The other legs go first, while the picked leg is the one to spare; the new leg is
        // connected to it afterwards.
        hangup_other_legs(replaced_call, picked);
        connect_leg_to_call(replaced_call, new_leg_id, picked);
        return;
    }
    str state = legs.get(found, column::state);
    int kept = 0;
    // What is kept depends on the side named. A leg that is "onhold" or "alerting" is itself
    // replaced, so its partner is kept; a leg that is "holding" is kept. Any other state leaves 0,
    // and the request ends with 404.
    if (state == "onhold" || state == "alerting")
        kept = call_other_leg(replaced_call, found);
    else if (state == "holding")
        kept = found;
    if (kept == 0) {
        hangup_call(call_object, 404, reason_not_available);
        return;
    }
    replace_call_leg(kept, new_leg_id, true);
    // This response was not received from anywhere: it is built with the new dialog's call id and
    // code 200, so that the usual connect handling runs for the new leg once the legs are joined.
    dialog_response_event answered;
    answered.call_id = event.call_id;
    answered.code = 200;
    answered.explanation = "Ok";
    dispatch_call_connect(answered);
}

}  // namespace

void replace_call_leg(int kept_leg, int new_leg_id, bool answer)
{
    int kept_call = legs.get(kept_leg, column::ref).to_int();
    // Must come before the loop below, which would hang up the new leg as one of the "other" legs
    // if both were in one call.
    if (kept_call == legs.get(new_leg_id, column::ref).to_int())
        return;
    // The kept leg is spared: it is the partner the new leg is joined to.
    for (int leg : call_legs(kept_call))
        if (leg != kept_leg)
            hangup_leg(kept_call, leg, 486, reason_busy_here);
    str partner = legs.get(kept_leg, column::id);
    str joining = legs.get(new_leg_id, column::id);
    sns_set_moh_file(partner, str(), 0, -512);
    sns_set_moh_file(joining, str(), 0, -512);
    connect_legs(partner, joining, answer, false);
}

bool dispatch_incoming_call(const dialog_state_event& event)
{
    incoming_call_values call;
    identify_caller(event, call);
    if (call.caller_account != 0) {
        apply_hot_desking(call);
        // Built after the hot-desk switch, so that From names the extension that now counts as the
        // caller.
        call.from = get_account_name_addr(call.caller_account, call.from);
    } else if (event.trunk != loopback_trunk) {
        // Neither an account, a trunk nor loopback: there is no domain or number rule to apply, so
        // the call ends here.
        if (call.trunk == 0) {
            if (log_enabled(0, 5))
                log_message(0, 5,
                            str("Received incoming call without trunk information and user has not been found"),
                            str::null);
            refuse(event, 404, reason_not_found);
            return false;
        }
        normalize_trunk_call(call.trunk, event, call);
    } else {
        normalize_loopback_call(event, call);
    }
    find_destination(call);
    // Parsed only now, because the number rules above work on the text. From here on the parsed
    // URI is the routing target, and a change to uri_text would have no effect.
    call.request_uri.set(call.uri_text);
    // Read before the next steps, which are given the URI to rewrite, so the line named in the
    // request is the one asked for.
    str named_coline = call.request_uri.get_param("coline");
    apply_account_views(call);
    if (call.caller_account == 0 && call.trunk != 0)
        map_trunk_call_destination(call.trunk, event, call);
    // Tested after the last step that may set the target, so a URI that was empty at first can
    // still be filled by the trunk's mapping.
    if (call.request_uri.is_empty()) {
        refuse(event, 404, reason_not_found);
        return false;
    }
    int coline = 0;
    // Without a trunk no line is allocated and coline stays 0, which sends create_call to its
    // search for a line row of the account.
    if (call.trunk != 0 && !coline_allocate(call.trunk, "o", coline, 0, named_coline)) {
        refuse(event, 500, "Line Unavailable");
        return false;
    }
    int call_domain = find_call_domain(event, call);
    if (call_domain == 0) {
        if (log_enabled(1, 2))
            log_message(1, 2, str::format("Call Reject: Could not identify domain for the call %s", event.call_id),
                        str::null);
        refuse(event, 404, reason_not_found);
        return false;
    }
    if (!check_call_limits(call_domain, 1)) {
        if (log_enabled(0, 2))
            log_message(0, 2, str::format("Call Reject: Too many calls (domain %s)", get_domain_name(call_domain)),
                        str::null);
        refuse(event, 503, "Service Unavailable");
        return false;
    }
    // Counted for the account after hot desking, and only once the domain's own limit has let the
    // call through.
    if (call.caller_account != 0 && !extension_has_free_line(call.caller_account, false, false)) {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("Call Reject: Too many calls for extension %s", get_account_name(call.caller_account)),
                        str::null);
        refuse(event, 503, "Service Unavailable");
        return false;
    }
    int call_object = create_call(event, call, call_domain, coline);
    if (call_object == 0) {
        refuse(event, 503, "Service Unavailable");
        return false;
    }
    // Replaces is followed only for an account, since the right to take over a leg is checked
    // against one. A trunk or loopback call that carries it is routed as an ordinary call.
    if (event.replaces.empty() || call.caller_account == 0) {
        route_call(call.caller_account, call_object, call.request_uri, call.to);
        return true;
    }
    join_replaced_call(event, call, call_domain, call_object);
    // False even after a successful join: the result says whether route_call was used, not whether
    // the call was accepted.
    return false;
}
