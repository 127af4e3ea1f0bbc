// calls/transfers.cpp -- blind and attended transfers (see the header).
#include "calls/transfers.h"

#include "accounts/domains.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_states.h"
#include "calls/park_pickup_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"
#include "calls/call_routing.h"
#include "runtime/lock_check.h"

static const str word_true = "true";
static const str reason_busy = "Busy Here";

// A SIP URI without "@" ("sip:43"), as phones send it when the user dialled
// only the number, names a user of the call's domain; the URI reader would
// take the number for a port. The domain's name goes in as host.
static str with_domain_host(const str& uri_text, int domain_id)
{
    int colon = uri_text.find(":");
    if (colon < 0 || uri_text.find("@") >= 0)
        return uri_text;
    str scheme = uri_text.left(colon).to_lower();
    if (scheme != "sip" && scheme != "sips")
        return uri_text;
    int end = colon + 1;
    while (end < uri_text.length() && uri_text.data()[end] != ';' && uri_text.data()[end] != '?')
        end++;
    str out = uri_text.left(end);
    out.append("@");
    out.append(get_domain_name(domain_id));
    out.append(uri_text.substr(end));
    return out;
}

// The URI of the Refer-To text: a name-addr's when it ends with ">", else
// the text itself, with its headers dropped and the domain's name as host
// when it has none. out_replaces gets the Replaces header (empty: none).
static sip_uri refer_target(const str& refer_to, int domain_id, str& out_replaces)
{
    str uri_text = refer_to;
    if (refer_to.length() > 0 && refer_to.data()[refer_to.length() - 1] == '>')
        uri_text = name_addr(refer_to).uri().get_text();
    sip_uri given(with_domain_host(uri_text, domain_id));
    out_replaces = given.get_header(c_replaces);
    str host = given.host();
    if (host.empty())
        host = get_domain_name(domain_id);
    sip_uri target(given.scheme(), given.user(), host, given.port());
    for (const uri_param& p : given.params())
        target.set_param(p.name, p.value);
    return target;
}

static bool user_agent_may_refer(const str& user_agent)
{
    int n = c_orva.length();
    return user_agent.length() >= n && user_agent.left(n).to_lower() == c_orva;
}

// The transferor's call has no other party to transfer.
static void log_refer_without_call()
{
    if (log_enabled(3, 4))
        log_message(3, 4, str("REFER without existing call"), str::null);
}

// Blind transfer of the transferor's leg T of call object P1 to the target.
static void blind_transfer(int p1, int t, int domain_id, const sip_uri& target)
{
    int e = call_other_leg(p1, t);
    if (e == 0) {
        log_refer_without_call();
        return;
    }
    int extension = legs.get(t, column::ext).to_int();
    str user = target.user();
    str park_code = domains.get(domain_id, column::code_park);
    if (!park_code.empty() && user.left(park_code.length()) == park_code &&
        park_call(extension, t, user.substr(park_code.length())) != 0)
        return;
    // Find who the new destination is routed for before T ends: without one
    // the transferred party would be left alone in the call.
    int routing_account = extension;
    if (routing_account == 0) {
        int trunk = legs.get(t, column::trunk).to_int();
        int charged = legs.get(e, column::cu).to_int();
        if (trunk != 0 && trunks.get(trunk, column::redirect) == word_true && charged != 0) {
            routing_account = charged;
        } else {
            if (log_enabled(3, 5))
                log_message(3, 5,
                            str::format("REFER without a valid extension is not accepted on trunk %d %d", trunk,
                                        charged),
                            str::null);
            return;
        }
    }
    set_call_segment(p1, str());
    hangup_leg(p1, t, 486, reason_busy);
    cobjs.set(p1, column::leg, str(e, 0), false, false);
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Redirecting call to %s", user), str::null);
    route_call(routing_account, p1, target, str());
}

// The leg of the domain whose SIP Call-ID the Replaces text names, when it
// belongs to the transferor's own extension; 0 otherwise.
static int replaced_leg(int domain_id, int t, const str& replaced_call_id)
{
    if (replaced_call_id.empty())
        return 0;
    int r = find_leg_by_cid(domain_id, replaced_call_id);
    if (r == 0 || r == t)
        return 0;
    str extension = legs.get(t, column::ext);
    if (extension.to_int() == 0 || legs.get(r, column::ext) != extension)
        return 0;
    return r;
}

// Attended transfer: T's call P1 is joined with the call of the leg named by
// Replaces, whose place the transferred party takes.
static void attended_transfer(int p1, int t, int domain_id, const str& replaces)
{
    str replaced_call_id = replaces.field(0, ';').trim(str::lws);
    int r = replaced_leg(domain_id, t, replaced_call_id);
    if (r == 0) {
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("Replaces: Call-ID %s not found", replaced_call_id), str::null);
        hangup_call(p1, 486, reason_busy);
        return;
    }
    int e = call_other_leg(p1, t);
    if (e == 0) {
        log_refer_without_call();
        return;
    }
    int p2 = legs.get(r, column::ref).to_int();
    int g = call_other_leg(p2, r);
    str from = cobjs.get(p1, column::from);
    str to = cobjs.get(p2, column::to);
    str r_bus_id = legs.get(r, column::id);
    str e_bus_id = legs.get(e, column::id);

    sns_move_ivr(r_bus_id, e_bus_id);
    hangup_leg(p2, r, 486, reason_busy);
    legs.set(e, column::ref, str(p2, 0), false, false);
    if (cobjs.get(p2, column::leg).to_int() == r)
        cobjs.set(p2, column::leg, str(e, 0), false, false);
    hangup_call(p1, 486, reason_busy);
    if (g == 0)
        return;
    str g_bus_id = legs.get(g, column::id);
    str g_state = legs.get(g, column::state);
    if (g_state == c_onhold || g_state == c_connected) {
        sns_set_moh_file(g_bus_id, str(), 0, -512);
        set_leg_state(g, c_connected);
        sns_connect_calls(g_bus_id, e_bus_id);
    }
    sns_set_dialog_cid(g_bus_id, from, to, true);
    sns_send_reinvite(g_bus_id);
    set_leg_state(e, c_connected);
}

void dispatch_call_refer(const dialog_refer_event& event)
{
    expect_ctrl_run_mutex();
    int t = find_leg_by_id(event.call_id);
    if (t == 0) {
        if (log_enabled(1, 1))
            log_message(1, 1, str::format("Refer: Call %s not found", event.call_id), str::null);
        return;
    }
    int p1 = legs.get(t, column::ref).to_int();
    if (!event.accepted && !user_agent_may_refer(event.user_agent)) {
        if (log_enabled(1, 7))
            log_message(1, 7,
                        str::format("REFER from device type \"%s\" is not supported in this product",
                                    event.user_agent),
                        str::null);
        hangup_call(p1, 486, reason_busy);
        return;
    }
    int domain_id = cobjs.get(p1, column::domain).to_int();
    str replaces;
    sip_uri target = refer_target(event.refer_to, domain_id, replaces);
    if (replaces.empty())
        blind_transfer(p1, t, domain_id, target);
    else
        attended_transfer(p1, t, domain_id, replaces);
}
