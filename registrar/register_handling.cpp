// registrar/register_handling.cpp -- REGISTER and SUBSCRIBE handling of the
// server core (see the header).
#include "registrar/register_handling.h"

#include "accounts/date_texts.h"
#include "corebus/corebus.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/digest_check.h"
#include "sip/sip_connection.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"

#include <algorithm>
#include <utility>

namespace {

// Texts of the REGISTER path, made once: a literal made into a str at each
// use takes a block and the allocator's lock twice, at traffic rates.
const str www_contact_header("WWW-Contact");
const str scheme_sip("sip");
const str scheme_sips("sips");
const str scheme_http("http");
const str scheme_https("https");
const str left_angle("<");
const str text_false("false");
const str param_reg_id("reg-id");
const str param_rport("rport");
const str param_received("received");
const str param_instance("+sip.instance");
const str param_expires("expires");
const str default_expires("3600");
const str compact_event("o");
const str compact_supported("k");
const str blank_or_tab(" \t");
const str semicolon_text(";");
const str comma_text(",");
const str space_text(" ");
const str right_bracket("]");
const str colon_text(":");
const str date_header("Date");

// Limits of the expiry a refresh gets, read from the settings whenever a
// request is reported (the refresh path answers without asking anyone).
int refresh_min_expires = 30;
int refresh_max_expires = 360;

// Unanswered or challenged records go after this; rejected ones sooner.
const int pending_record_seconds = 15;
const int rejected_record_seconds = 1;

void arm_expiry(reg_in& record, int seconds)
{
    record.expiry.set(&sip_thread_queue, rtimestamp::from_seconds(seconds),
                      callback(&remove_registration, record.call_id));
}

// The removal of a record whose checked request was reported: 1 s after the
// report, unless the request is still held and the application has events
// waiting in its queue, so has not caught up yet (a busy application answers
// late, not never). Then it waits on a second at a time, for at most as long
// as an unanswered record.
void expire_unanswered(const str& call_id)
{
    str key = call_id;
    auto it = reg_ins.find(key);
    if (it != reg_ins.end()) {
        reg_in& record = it->second;
        if (!record.register_pending.empty() && ctrl_queue_length() > 0 &&
            ++record.answer_waits < pending_record_seconds) {
            record.expiry.set(&sip_thread_queue, rtimestamp::from_seconds(rejected_record_seconds),
                              callback(&expire_unanswered, key));
            return;
        }
    }
    remove_registration(key);
}

void arm_unanswered(reg_in& record)
{
    record.answer_waits = 0;
    record.expiry.set(&sip_thread_queue, rtimestamp::from_seconds(rejected_record_seconds),
                      callback(&expire_unanswered, record.call_id));
}

void reload_expiry_limits()
{
    refresh_min_expires = std::max(1, get_setting_int(setting_min_expires));
    refresh_max_expires = std::max(refresh_min_expires, get_setting_int(setting_max_expires));
}

bool is_number(const str& text)
{
    if (text.empty())
        return false;
    const u8* p = text.bytes();
    for (int i = 0; i < text.length(); i++)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

str scheme_of(const name_addr& contact)
{
    return contact.uri().scheme().to_lower();
}

// The device's web address: a WWW-Contact (an https one preferred), else a
// Contact whose scheme is http or https.
str web_contact(const sip_packet& request)
{
    str www;
    for (const str& value : request.get_header_values(www_contact_header, str::null, true, ',')) {
        str uri = name_addr(value.trim(str::lws)).uri().get_text();
        if (www.empty() || uri.left(5) == scheme_https)
            www = uri;
    }
    if (!www.empty())
        return www;
    for (const name_addr& contact : request.contacts) {
        str scheme = scheme_of(contact);
        if (scheme == scheme_sip || scheme == scheme_sips)
            continue;
        str text = contact.get_text();
        if (text.left(1) == left_angle)
            text = text.substr(1, text.length() - 2);
        str word = text.field(0, ':');
        if ((word == scheme_http && www.empty()) || word == scheme_https)
            www = text;
    }
    return www;
}

// The port of a Via's sent-by, empty when it names none.
str sent_by_port(const str& via)
{
    str sent_by = via.field(0, ';').trim(str::lws);
    int blank = sent_by.find(space_text);
    if (blank >= 0)
        sent_by = sent_by.substr(blank + 1).trim(str::lws);
    int bracket = sent_by.find(right_bracket);
    str host_port = bracket >= 0 ? sent_by.substr(bracket + 1) : sent_by;
    int colon = host_port.find(colon_text);
    return colon >= 0 ? host_port.substr(colon + 1).trim(str::lws) : str::null;
}

void bind_to_connection(const reg_in& record, const sip_packet& request, bool outbound_flow)
{
    auto c = sip_connections.find(ip_port_to_string(request.peer));
    if (c == sip_connections.end())
        return;
    c->second.registrations.insert(record.call_id);
    if (outbound_flow)
        c->second.outbound_flow = true;
}

void note_supported(reg_in& record, const str& supported)
{
    for (int i = 0;; i++) {
        str item = supported.field(i, ',').field(0, ';').trim(str::lws);
        if (item.empty())
            return;
        if (item.equals_nocase("outbound"))
            record.outbound = true;
        else if (item.equals_nocase("path"))
            record.path = true;
    }
}

// Decides whether the flow needs keeping (outbound, or a NAT between us and
// the phone) and binds a stream flow's record to its connection.
void detect_flow(reg_in& record, const sip_packet& request, const name_addr& contact)
{
    if (record.outbound) {
        record.nat = true;
        if (request.transport.is_stream())
            bind_to_connection(record, request, true);
        return;
    }
    record.nat = false;
    bool examine = request.vias.size() == 1 ||
                   (request.vias.size() > 1 && setting_equals(setting_register_via_count, text_false));
    if (!examine)
        return;
    if (request.transport.is_stream()) {
        record.nat = is_number(get_setting(setting_nat_tcp)) || !contact.get_param(param_reg_id).empty();
        if (record.nat)
            bind_to_connection(record, request, false);
        return;
    }
    const str& via = request.vias.front();
    str rport = get_header_param(via, param_rport);
    record.nat = !get_header_param(via, param_received).empty() || (!rport.empty() && rport != sent_by_port(via));
}

// Where a request is to wait (the policy's or the answer's list) and the
// log pattern of that list's limit. The hold is made once the request's
// contacts are handled, so that the request itself can move into the list.
struct hold_place {
    std::list<sip_packet>* list = nullptr;
    const char* pattern = nullptr;
};

// Keeps the request (moved when the caller is done with it, else a copy);
// past the limit the oldest is dropped unanswered, logged with the count
// (pattern: one %d).
void hold_request(const hold_place& place, sip_packet& request, bool move)
{
    std::list<sip_packet>& held = *place.list;
    if (move)
        held.push_back(std::move(request));
    else
        held.push_back(request);
    int count = (int)held.size();
    if (count <= reg_in_pending_limit)
        return;
    if (log_enabled(1, 4))
        log_message(1, 4, str::format(place.pattern, count), str::null);
    held.pop_front();
}

// A copy of a held request made by the phone's retransmission timer (RFC 3261
// 17.2.2: the same CSeq, method and top Via). The held request's answer serves
// both; answering the copy too would send a second challenge with another tag
// and nonce, or a 200 the application never gave.
bool repeats_held(const std::list<sip_packet>& held, const sip_packet& request)
{
    for (const sip_packet& h : held)
        if (h.cseq == request.cseq && h.method == request.method && !h.vias.empty() && !request.vias.empty() &&
            h.vias.front() == request.vias.front())
            return true;
    return false;
}

void send_refusal(const sip_packet& request, int code, const str& reason)
{
    sip_packet refusal(code, reason, request);
    if (code >= 400 && code <= 499)
        refusal.add_header(c_retry_after, default_expires);
    send_packet(std::move(refusal));
}

// Sets where the request is to wait; one set before (a request of several
// contacts) is held at once as a copy.
void hold_later(hold_place& place, std::list<sip_packet>& held, sip_packet& request, const char* pattern)
{
    if (place.list)
        hold_request(place, request, false);
    place.list = &held;
    place.pattern = pattern;
}

// The policy gate and the Digest check. True when the request goes on;
// out_fresh is set when it passed a fresh credentials check; a request that
// waits for the policy gets its place in hold.
bool pass_gate(reg_in& record, sip_packet& request, bool& out_fresh, hold_place& hold)
{
    out_fresh = false;
    if (!record.policy_known) {
        if (!record.policy_asked) {
            record.policy_asked = true;
            register_event_test_seam.get_register_policy(record.call_id, request.from.get_text(),
                                                         request.to.get_text(), request_source_key(request));
        }
        hold_later(hold, record.security_pending, request, "Security has %d pending packets");
        return false;
    }
    if (!record.found) {
        // An answer to our nonce for an account that does not exist is a guess.
        count_refused_answer(request);
        send_packet(sip_packet(404, c_not_found, request));
        arm_expiry(record, rejected_record_seconds);
        return false;
    }
    // A request from another source than the binding's proves nothing by its
    // Call-ID alone: it is checked whatever the count says.
    if (record.unchecked <= 0 || !registration_bound_to(record, request)) {
        sip_packet refusal;
        if (check_credentials(request, record.credentials, refusal)) {
            if (refusal.code != 0)
                send_packet(std::move(refusal));
            arm_expiry(record, pending_record_seconds);
            return false;
        }
        arm_unanswered(record);
        record.unchecked = 96 + (random_int() & 63);
        record.send_date = true;
        out_fresh = true;
    }
    record.unchecked--;
    return true;
}

// The dialog of the record: the request's To gets our tag; an empty From,
// To or Call-ID of the record is the request's.
void contact_take_dialog_identity(reg_in& record, sip_packet& request)
{
    if (request.to.tag().empty())
        request.to.set_tag(str(random_int(), 0));
    if (record.from.empty())
        registration_set_from(record, request.from);
    if (record.to.empty())
        record.to = request.to;
    if (record.call_id.empty())
        record.call_id = request.call_id;
}

// A SUBSCRIBE's event package and its parameters (none for a REGISTER), the
// route to the contact through the hops, and the socket it came in on.
void contact_note_event_and_route(reg_in& record, const sip_packet& request, const name_addr& contact,
                                  const std::vector<name_addr>& hops, bool subscribe)
{
    if (subscribe) {
        str event = request.get_header(c_event, compact_event);
        record.event = event.field(0, ';').trim(blank_or_tab).to_lower();
        int semicolon = event.find(semicolon_text);
        record.event_params = semicolon >= 0 ? event.substr(semicolon + 1).trim(str::lws) : str::null;
    } else {
        record.event = str::null;
    }
    std::vector<name_addr> route(hops.begin(), hops.end());
    route.push_back(contact);
    record.route.assign(route);
    record.socket = request.socket;
}

// The phone's User-Agent (kept when the request has none), what it supports,
// and its NAT or outbound flow.
void contact_note_agent_and_flow(reg_in& record, const sip_packet& request, const name_addr& contact,
                                 const str& supported)
{
    str user_agent = request.get_header(c_user_agent, str::null);
    if (!user_agent.empty())
        record.user_agent = user_agent;
    note_supported(record, supported);
    detect_flow(record, request, contact);
}

// The hops and the contact as reported, comma-separated.
str contact_reported_text(const std::vector<name_addr>& hops, const name_addr& contact)
{
    str contact_text;
    for (const name_addr& hop : hops)
        contact_text += hop.get_text() + comma_text;
    contact_text += contact.get_text();
    return contact_text;
}

// The expiry asked for: the contact's parameter (a REGISTER), else the
// request's Expires, else the default; a NAT phone without outbound gets the
// NAT setting of its transport when that is a number.
str contact_requested_expires(const reg_in& record, const sip_packet& request, const name_addr& contact,
                              bool subscribe)
{
    str expires_text;
    if (!subscribe)
        expires_text = contact.get_param(param_expires);
    if (expires_text.empty())
        expires_text = request.expires;
    if (expires_text.empty())
        expires_text = default_expires;
    if (record.nat && !record.outbound && expires_text.to_int() != 0) {
        str nat_expires = get_setting(request.transport.is_udp() ? setting_nat_udp : setting_nat_tcp);
        if (is_number(nat_expires))
            expires_text = nat_expires;
    }
    return expires_text;
}

// A refresh of a known record with nothing changed is answered at once and
// reported with RRU; true when it was.
bool contact_refresh_answered_at_once(reg_in& record, sip_packet& request, bool fresh,
                                      const str (&values)[reg_in_reported_count],
                                      const str& expires_text, const str& body)
{
    int expires = expires_text.to_int();
    if (fresh || !record.reported.same(values) || expires <= 0)
        return false;
    register_event_test_seam.rru(record.call_id, request.cseq, expires_text, body);
    record.expires = std::min(std::max(expires, refresh_min_expires), refresh_max_expires);
    send_register_ok(record, request, eventlist_require(request));
    return true;
}

// RegisterRequest with the reported values, which the record keeps.
void contact_report_register_request(reg_in& record, const sip_packet& request,
                                     const str (&values)[reg_in_reported_count],
                                     const str& expires_text, const str& body)
{
    register_request_report report;
    report.transport = values[0];
    report.from = values[1];
    report.to = values[2];
    report.call_id = record.call_id;
    report.cseq = request.cseq;
    report.expires = expires_text;
    report.contact = values[3];
    report.event = values[4];
    report.parameters = values[5];
    report.instance = values[reported_instance_index];
    report.www = values[7];
    report.user_agent = values[8];
    report.supported = values[9];
    report.proxy_require = values[10];
    report.body = body;
    register_event_test_seam.register_request(report);
    record.reported.set(values);
}

void handle_contact(reg_in& record, sip_packet& request, const name_addr& contact, const str& www, hold_place& hold)
{
    bool subscribe = request.method == m_subscribe;
    contact_take_dialog_identity(record, request);
    const std::vector<name_addr>& hops = subscribe ? request.record_routes : request.paths;
    contact_note_event_and_route(record, request, contact, hops, subscribe);
    bool fresh = false;
    if (!pass_gate(record, request, fresh, hold))
        return;
    registration_move_source(record, request);
    str supported = joined_header_values(request, c_supported, compact_supported);
    str proxy_require = joined_header_values(request, c_proxy_require, str::null);
    contact_note_agent_and_flow(record, request, contact, supported);
    str contact_text = contact_reported_text(hops, contact);
    str expires_text = contact_requested_expires(record, request, contact, subscribe);
    str instance = subscribe ? str::null : contact.get_param(param_instance);
    str values[reg_in_reported_count] = {request_source_key(request), request.from.get_text(), request.to.get_text(),
                                         contact_text, record.event, record.event_params, instance, www,
                                         record.user_agent, supported, proxy_require};
    str body = request.bodies.empty() ? str::null : request.bodies.front();
    if (contact_refresh_answered_at_once(record, request, fresh, values, expires_text, body))
        return;
    reload_expiry_limits();
    hold_later(hold, record.register_pending, request, "%d registration messages pending");
    contact_report_register_request(record, request, values, expires_text, body);
}

} // namespace

str joined_header_values(const sip_packet& request, const str& name, const str& compact)
{
    str joined;
    for (const str& value : request.get_header_values(name, compact, true, ',')) {
        if (!joined.empty())
            joined += comma_text;
        joined += value;
    }
    return joined;
}

str eventlist_require(const sip_packet& request)
{
    str event = request.get_header(c_event, compact_event).field(0, ';').trim(str::lws);
    if (!event.equals_nocase("dialog"))
        return str::null;
    for (const str& option : request.get_header_values(c_supported, compact_supported, true, ','))
        if (option.trim(str::lws).equals_nocase("eventlist"))
            return c_eventlist;
    return str::null;
}

void registration_receive(sip_packet& request, bool untagged)
{
    expect_srv_run_mutex();
    if (untagged)
        request.to.set_tag(str(random_int(), 0));
    handle_register(registration_find_or_create(request), request);
}

void handle_register(reg_in& record, sip_packet& request)
{
    expect_srv_run_mutex();
    if (repeats_held(record.security_pending, request) || repeats_held(record.register_pending, request)) {
        if (log_enabled(1, 7))
            log_message(1, 7, str::format("Registration %s: CSeq %d repeated while held, dropped", record.call_id,
                                          (int)request.cseq),
                        str::null);
        return;
    }
    if (!record.expiry.queue)
        arm_expiry(record, pending_record_seconds);
    str www = web_contact(request);
    hold_place hold;
    for (const name_addr& contact : request.contacts) {
        str scheme = scheme_of(contact);
        if (scheme != scheme_sip && scheme != scheme_sips)
            continue;
        // A copy: the request's lists may change under a tag given below.
        name_addr own = contact;
        handle_contact(record, request, own, www, hold);
    }
    if (hold.list)
        hold_request(hold, request, true);
    registration_pack_texts(record);
}

void register_response(reg_in& record, unsigned cseq, int code, const str& explanation, int expires)
{
    expect_srv_run_mutex();
    auto held = record.register_pending.begin();
    while (held != record.register_pending.end() && held->cseq != cseq)
        ++held;
    if (held == record.register_pending.end()) {
        if (log_enabled(1, 4))
            log_message(1, 4, str::format("RegisterResponse %d not found", (int)cseq), str::null);
        return;
    }
    if (code > 299) {
        send_refusal(*held, code, explanation);
        arm_expiry(record, rejected_record_seconds);
    } else {
        record.expires = expires;
        send_register_ok(record, *held, eventlist_require(*held));
    }
    record.register_pending.erase(held);
    // The application granted the binding (its row now names this Call-ID):
    // an earlier Call-ID of the same phone and contact is gone.
    if (code <= 299)
        remove_replaced_bindings(record);
    registration_pack_texts(record);
}

void send_register_ok(reg_in& record, const sip_packet& request, const str& required)
{
    expect_srv_run_mutex();
    arm_expiry(record, record.expires == 0 ? 0 : record.expires + pending_record_seconds);
    // The first 200 fixes our tag: a request retried after a challenge came
    // without one and got a new tag, and the phone's dialog (a subscription's
    // NOTIFYs, RFC 6665 4.1.2.4) is the one of this answer, not of the 401.
    if (!record.answered)
        record.to = request.to;
    record.answered = true;
    int contact_expires = record.expires == 0 ? 0 : record.expires + random_int() % 5 - 2;
    sip_packet ok(200, c_ok, request);
    if (record.event.empty()) {
        if (record.expires > 0) {
            for (const name_addr& contact : request.contacts) {
                name_addr bare(contact.uri());
                bare.set_param(param_expires, str(contact_expires, 0));
                ok.contacts.push_back(bare);
            }
            if (!request.transport.is_udp())
                sip_connection_raise_timeout(request.socket, contact_expires + 8);
        }
    } else {
        ok.expires = str(contact_expires, 0);
        ok.contacts.push_back(name_addr(str("<sip:{x-pre-adr}:{x-pre-port};transport={x-pre-trans}>")));
    }
    if (record.outbound)
        ok.add_header(c_require, c_outbound);
    if (record.path)
        ok.add_header(c_supported, c_path);
    if (record.send_date) {
        walltime now;
        now.set_now();
        ok.add_header(date_header, format_rfc1123_date((uint32_t)(now.ms / 1000)));
        record.send_date = false;
    }
    if (!required.empty())
        ok.add_header(c_require, required);
    ok.socket = record.socket;
    send_packet(std::move(ok));
}

void registration_set_policy(const str& call_id, bool found, const str& trusted, const str& realm,
                             const str& username, const str& password, bool challenge_refresh)
{
    expect_srv_run_mutex();
    auto it = reg_ins.find(call_id);
    if (it == reg_ins.end()) {
        if (log_enabled(1, 4))
            log_message(1, 4, str("SetRegisterPolicy: Call-ID not found"), str::null);
        return;
    }
    reg_in& record = it->second;
    record.policy_known = true;
    record.found = found;
    if (found) {
        record.credentials.trusted = trusted;
        record.credentials.realm = realm;
        record.credentials.username = username;
        record.credentials.password = password;
        record.challenge_refresh = challenge_refresh;
    }
    std::list<sip_packet> held;
    held.swap(record.security_pending);
    for (sip_packet& request : held)
        handle_register(record, request);
    registration_pack_texts(record);
}

void registration_answer(const str& call_id, unsigned cseq, int code, const str& explanation, int expires)
{
    expect_srv_run_mutex();
    auto it = reg_ins.find(call_id);
    if (it == reg_ins.end()) {
        if (log_enabled(9, 7))
            log_message(9, 7, str::format("RegisterResponse: Can't find Call-ID %s", call_id), str::null);
        return;
    }
    register_response(it->second, cseq, code, explanation, expires);
}

void registration_set_password(const str& call_id, const str& password)
{
    expect_srv_run_mutex();
    auto it = reg_ins.find(call_id);
    if (it != reg_ins.end())
        it->second.credentials.password = password;
}
