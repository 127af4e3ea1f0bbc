// media/leg_send_request.cpp -- what every request of a call leg shares, in
// the order it is applied, and the headers the builders share.
#include <map>
#include <utility>

#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/regex.h"
#include "sip/digest_answer.h"
#include "sip/digest_check.h"
#include "sip/sip_words.h"
#include "sip/braced_variables.h"
#include "sip/transactions.h"
#include "sip/provisioning_hooks.h"

// The From becomes the identity text, keeping the tag it had.
static void make_from_identity(sip_packet& request, const str& identity)
{
    // Read before the From is replaced. The tag is part of what identifies the dialog, so a
    // request that lost it would no longer belong to the call.
    str tag = request.from.tag();
    name_addr from(identity);
    from.set_tag(tag);
    request.from = from;
}

// The From of a caller who withholds the identity, as RFC 3261 8.1.1.3
// suggests; the tag stays.
static void make_from_anonymous(sip_packet& request)
{
    static const str anonymous("\"Anonymous\" <sip:thisis@anonymous.invalid>");
    make_from_identity(request, anonymous);
}

// The style is compared without regard to case, and one that matches no branch, an empty one
// included, ends in the last branch with c_asserted_identity.
static void add_identity_and_privacy(const call_port& port, sip_packet& request)
{
    const str& style = port.privacy_style;
    bool has_identity = !port.identity.empty();
    if (style.equals_nocase(str::t) || style.equals_nocase(c_rpi)) {
        // In this style privacy is only a parameter of the added header, so without an identity
        // neither is sent.
        if (!has_identity)
            return;
        // Copied before make_from_identity changes the From: the added header carries the original
        // From, and the From then shows the identity. The tag belongs to the dialog and is dropped
        // from the copy.
        name_addr rpid = request.from;
        rpid.clear_tag();
        rpid.set_param(c_party, port.inbound ? c_party_called : c_party_calling);
        rpid.set_param(c_screen, c_screen_yes);
        if (port.privacy)
            rpid.set_param(c_privacy, c_privacy_full);
        request.add_header(c_remote_party_id, rpid.print());
        make_from_identity(request, port.identity);
    } else if (style.equals_nocase(c_nohide)) {
        // The From stays readable in this style, even with privacy set; the wish for privacy is
        // only stated in its header.
        if (has_identity)
            request.add_header(c_preferred_identity, port.identity);
        if (port.privacy)
            request.add_header(c_hprivacy, c_id);
    } else if (style.equals_nocase(str::f)) {
        // With both set, the anonymous From replaces the identity just written, and the tag
        // survives both steps. No header carries the identity then.
        if (has_identity)
            make_from_identity(request, port.identity);
        if (port.privacy)
            make_from_anonymous(request);
    } else {
        if (has_identity)
            request.add_header(style.equals_nocase(c_rfc3325) ? c_preferred_identity : c_asserted_identity,
                               port.identity);
        if (port.privacy) {
            request.add_header(c_hprivacy, c_id);
            make_from_anonymous(request);
        }
    }
}

// The request waiting for its final response; a slot still holding one is
// logged and overwritten, so a late answer to the old one matches nothing.
static void remember_request(const call_port& port, sip_packet& slot, const sip_packet& request, const char* line)
{
    if (!slot.call_id.empty() && log_enabled(1, 5))
        log_message(1, 5, str::format(line, port.call_id), str::null);
    slot = request;
}

void call_port_send_request(call_port& port, sip_packet& request)
{
    // Comes first because the contact user below is derived from the From as this step leaves it.
    add_identity_and_privacy(port, request);
    if (!port.icid_value.empty() && !port.orig_ioi.empty())
        request.add_header(c_charging_vector,
                           str::format("icid-value=%s;icid-generated-at={x-pre-adr};orig-ioi=%s", port.icid_value,
                                       port.orig_ioi));
    bool fallback = false;
    call_port_apply_route_set(port, request, fallback);
    call_port_set_contact(port, request, call_port_contact_user(port, request.from));
    // The outbound proxy is used for a request outside a dialog (no To tag yet), when the route
    // set step reports fallback, or when the port wants it inside dialogs too. Otherwise next_hop
    // is not touched here.
    if (request.to.tag().empty() || fallback || port.use_proxy_in_dialog)
        request.next_hop = port.outbound_proxy;
    request.socket = port.flow_socket;
    request.auth_user = port.auth_user;
    request.auth_pass = port.auth_pass;
    // Method and request URI go into the digest, so this has to follow the route set step;
    // changing either afterwards would make the answer invalid. An empty value adds no header, and
    // the request still goes out.
    if (!port.digest_answer.header_name.empty()) {
        str value = make_answer_authorization(port.digest_answer, request.method, request.request_uri.get_text());
        if (!value.empty())
            request.add_header(port.digest_answer.header_name, value);
    }
    request.port_index = port.index;
    // Taken from the first INVITE only; later ones leave it alone once it is filled.
    if (request.method == m_invite && port.first_target.empty())
        port.first_target = routed_host(request).to_lower();
    // An INVITE has a slot of its own, so an UPDATE sent while it is pending doesn't overwrite it.
    // An ACK gets no response and is not remembered.
    if (request.method == m_invite)
        remember_request(port, port.last_invite, request, "Call %s: Last INVITE request not finished");
    else if (request.method != m_ack)
        remember_request(port, port.last_request, request, "Call %s: Last request not finished");
    // The slot above holds its own copy; the caller's request is moved from here and must not be
    // read after the call.
    send_packet(std::move(request));
}

void add_capability_headers(sip_packet& message)
{
    message.add_header(c_supported, c_supported_list);
    message.add_header(c_allow_events, c_allow_events_list);
    message.add_header(c_allow, c_allow_list);
    message.add_header(c_accept, c_application_sdp);
    str agent = digest_user_agent();
    if (!agent.empty())
        message.add_header(c_user_agent, agent);
}

void add_ringtone_headers(sip_packet& request, const str& name, const str& user_agent)
{
    ringtone_entry tone;
    if (find_ringtone_entry(name, tone))
        for (const ringtone_vendor& e : tone.vendors) {
            // The first matching entry decides, and one without a pattern matches every user
            // agent, so entries listed after it are never reached.
            if (!e.ua.empty() && regex_search(user_agent, e.ua, true).empty())
                continue;
            // A matching entry with empty text ends the search with no header and no log line. The
            // message at the end is for an unknown name or for no matching entry.
            if (e.text.empty())
                return;
            std::map<str, str> variables = {{str("from-uri"), request.from.uri().get_text()},
                                            {str("to-uri"), request.to.uri().get_text()}};
            str value = expand_braced_variables(e.text, variables);
            request.add_header(e.kind == 1 ? c_call_info : e.kind == 2 ? c_answer_mode : c_alert_info, value);
            return;
        }
    if (log_enabled(1, 3))
        log_message(1, 3, str::format("Could not find ringtone %s", name), str::null);
}
