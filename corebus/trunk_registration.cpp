// corebus/trunk_registration.cpp -- a trunk's REGISTER, the answers to it and
// the refresh or retry they lead to.
#include "corebus/trunk_registration.h"

#include "corebus/register_events.h"
#include "corebus/trunk.h"
#include "net/host_port.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/digest_check.h"
#include "sip/sip_connection.h"
#include "sip/transactions.h"

// Builds a trunk's REGISTER and turns each final answer into the time of the next attempt.
// send_register fills the packet and sends it; trunk_register_response finds the trunk by Call-ID
// and passes the answer to process_register_response, which records or clears the flow and arms
// refresh_timer, normally at half the granted interval, or at 60 seconds after a failure. When the
// timer fires, refresh_procedure starts address discovery again. The flow fields set here are the
// ones the keep-alive and STUN code send on, so srv_run_mutex must be held throughout.
static const str default_expires = "3600";
static const str contact_line = "line";
static const str contact_instance = "+sip.instance";
static const str param_expires = "expires";
static const str param_nextnonce = "nextnonce";
static const str supported_outbound = "outbound";
static const str firewall_extension = "com.nortelnetworks.firewall";
static const str minor_no_interval = "No refresh interval";
static const str minor_failed = "Registration failed, retry after 60 seconds";
// A failure, or a success without a usable interval, is retried this much later.
static const int retry_seconds = 60;

static void log_disabled(const trunk& t)
{
    if (log_enabled(8, 5))
        log_message(8, 5, str::format("Trunk %s is disabled. Not sending registration", t.trunk_name), str::null);
}

name_addr trunk::make_aor() const
{
    name_addr aor(sip_uri(c_sip, account, get_host_part(registrar), get_port_part(registrar)));
    if (!display_name.empty())
        aor.set_display_name(display_name);
    return aor;
}

// What the STUN server saw, when it saw anything usable.
static bool has_mapped_address(const ip_adr& a)
{
    if (a.adr.empty() || a.port == 0)
        return false;
    for (int i = 0; i < a.adr.length(); i++)
        if (a.adr.at(i) != 0)
            return true;
    return false;
}

// Our address as the STUN server saw it, else the placeholders that the
// stack fills per transmission; the line parameter lets us recognise the
// requests the provider sends to this binding.
static name_addr register_contact(const trunk& t)
{
    sip_uri uri;
    uri.set_scheme(c_sip);
    // A username of the form user@domain has a second field, so the account becomes the Contact's
    // user; a plain username is used as it stands.
    uri.set_user(t.username.field(1, '@').empty() ? t.username : t.account);
    bool mapped = has_mapped_address(t.mapped_address);
    // Host and port follow the same test, so a mapped address is never paired with a placeholder
    // port.
    uri.set_host(mapped ? ip_to_string(t.mapped_address.adr, true) : str("{x-pre-adr}"));
    uri.set_port(mapped ? str(t.mapped_address.port, 0) : str("{x-pre-port}"));
    uri.set_param(c_transport, str("{x-pre-trans}"));
    uri.set_param(contact_line, t.line);
    name_addr contact(uri);
    if (t.add_instance && !t.uuid.empty())
        contact.set_param(contact_instance, str("<") + t.uuid + str(">"));
    return contact;
}

void trunk::send_register()
{
    if (disabled) {
        log_disabled(*this);
        return;
    }
    name_addr aor = make_aor();
    name_addr from = aor;
    // Only the From copy gets our tag; aor stays without one because the registrar adds the To tag
    // itself.
    from.set_tag(from_tag);
    sip_packet r(m_register, from, aor, call_id, str::null);
    r.add_header(c_user_agent, digest_user_agent());
    r.contacts.push_back(register_contact(*this));
    r.expires = expires.empty() ? default_expires : expires;
    if (!proxy_require.empty())
        r.add_header(c_proxy_require, proxy_require);
    if (firewall_mode)
        r.add_header(c_proxy_require, firewall_extension);
    // The packet travels to the outbound proxy, while the Request-URI below names the registrar,
    // without a user part as REGISTER requires.
    r.next_hop = outbound_proxy;
    r.request_uri = sip_uri(c_sip, str::null, aor.uri().host(), aor.uri().port());
    r.trunk_name = name;
    r.auth_user = username;
    r.auth_pass = pass;
    r.add_header(c_supported, supported_outbound);
    // With a challenge already stored, the credentials go out at once and spare a rejected round
    // trip. The digest covers the Request-URI, so request_uri must be final before this step.
    if (!auth.header_name.empty()) {
        str answer = make_answer_authorization(auth, m_register, r.request_uri.get_text());
        if (!answer.empty())
            r.add_header(auth.header_name, answer);
    }
    // The copy is taken once all headers are in place; one added after this line would be missing
    // from it.
    register_request = r;
    metrics.request_sent(r.request_uri.host());
    send_packet(r);
}

// The timer carries the trunk's name, not a pointer, so a trunk removed in the meantime is just
// not found.
void trunk::refresh_procedure(const str& name)
{
    expect_srv_run_mutex();
    if (trunk* t = trunk_find(name))
        t->discover_addresses();
}

// Switches firewall mode on and never off: later REGISTERs then carry the extension in
// Proxy-Require, and CRLF keep-alives (mode 3) are set to every 10 seconds.
void trunk::check_firewall_support(const sip_packet& response)
{
    if (firewall_mode)
        return;
    for (const str& value : response.get_header_values(c_supported, str("k"), true, ',')) {
        str rest = value;
        // The values were split at commas; this splits each again at blanks, so "a b" is tested as
        // "a" and then "b".
        while (!rest.empty()) {
            str word = rest.field(0, ' ');
            rest = rest.fields_from(1, ' ');
            if (word.field(0, ',').trim(str::lws) != firewall_extension)
                continue;
            firewall_mode = true;
            keepalive_mode = 3;
            keepalive_interval = 10;
            break;
        }
        if (firewall_mode)
            return;
    }
}

// The granted interval in seconds: the Contact that carries our line when the
// registrar lists several bindings, else the shortest; 0 when none is given.
static int granted_seconds(const trunk& t, const sip_packet& response)
{
    const std::vector<name_addr>& contacts = response.contacts;
    if (contacts.empty())
        return 0;
    // A lone Contact is taken as ours without comparing its line. Its own expires wins over the
    // header: 600 on the Contact and 3600 in Expires give 600.
    if (contacts.size() == 1) {
        str e = contacts[0].get_param(param_expires);
        return (e.empty() ? response.expires : e).to_int();
    }
    if (!t.line.empty())
        for (const name_addr& c : contacts)
            if (c.uri().get_param(contact_line) == t.line)
                return c.get_param(param_expires).to_int();
    if (log_enabled(1, 4))
        log_message(1, 4, str::format("Registrar returned %d bindings, but line parameter has been erased",
                    (int)contacts.size()), str::null);
    // Without a matching line any binding could be ours, so the shortest is the cautious choice:
    // 300 and 120 give 120.
    int r = 0;
    for (const name_addr& c : contacts) {
        int e = c.get_param(param_expires).to_int();
        if (r == 0 || e < r)
            r = e;
    }
    return r;
}

// An unset transport is what lets process_register_response record a new flow at the next success.
static void clear_flow(trunk& t)
{
    t.flow_transport = sip_transport();
    t.flow_address.clear();
    t.flow_connection.clear();
}

static str status_message(const sip_packet& response)
{
    return str(response.code, 0) + str(" ") + response.reason;
}

static void arm_refresh(trunk& t, int seconds)
{
    t.refresh_timer.set(&sip_thread_queue, rtimestamp::from_seconds(seconds),
                        callback(&trunk::refresh_procedure, t.name));
}

static void register_failed(trunk& t, const sip_packet& response)
{
    if (log_enabled(8, 5))
        log_message(8, 5, str::format("Registration on trunk %s (%s) failed. Retry in 60 seconds", t.name,
                    t.trunk_name), str::null);
    str report = t.metrics.on_response(response.code, 0);
    event_trunk_status(t.name, status_message(response), minor_failed, report);
    // Both timers stop before the retry is armed; a running stun_timer could otherwise start a
    // discovery of its own before the 60 seconds are over.
    t.keepalive_timer.cancel();
    t.stun_timer.cancel();
    arm_refresh(t, retry_seconds);
}

void trunk::process_register_response(const sip_packet& response)
{
    // A provisional answer such as 100 decides nothing; flow and timers wait for the final one.
    if (response.code < 200)
        return;
    bool ok = response.code < 300;
    // The first success fixes the flow to the socket and peer it came through. Later successes
    // leave it alone, and any final code from 300 up clears it.
    if (ok && !flow_transport.is_set()) {
        flow_transport = response.transport;
        flow_address = response.peer;
        flow_connection = response.socket;
        trunk_update_exempt_addresses(*this);
    } else if (!ok && flow_transport.is_set()) {
        if (log_enabled(6, 5))
            log_message(6, 5, str::format("Clearing outbound proxy for trunk %s (%s)", name, trunk_name), str::null);
        clear_flow(*this);
    }
    // This stands before the failure branch because a rejection can announce the extension too,
    // and the retry then asks for it.
    check_firewall_support(response);
    str next_nonce = response.get_header(c_authentication_info, str::null).get_param(param_nextnonce, ',');
    // The next REGISTER computes its digest with this nonce, which avoids a fresh challenge.
    if (!next_nonce.empty())
        auth.nonce = next_nonce;
    if (!ok) {
        register_failed(*this, response);
        return;
    }
    int r = granted_seconds(*this, response);
    if (r < 1) {
        event_trunk_status(name, status_message(response), minor_no_interval, metrics.on_response(response.code, r));
        arm_refresh(*this, retry_seconds);
        return;
    }
    // With no STUN server and no keep-alive kind, the REGISTER itself keeps the flow open.
    // Doubling cancels the halving below: an interval of 20 makes r 40 and the refresh 20 seconds.
    if (stun.empty() && keepalive_interval > 0 && keepalive_mode == 0)
        r = 2 * keepalive_interval;
    // A grant of 1 s would give a refresh after 0 s: a loop of REGISTERs.
    int refresh = r / 2 < 1 ? 1 : r / 2;
    event_trunk_status(name, status_message(response), str::format("Refresh interval %d seconds", refresh),
                       metrics.on_response(response.code, r));
    arm_refresh(*this, refresh);
    // The connection has to outlast the refresh: r = 3600 passes 3608, while the next REGISTER is
    // due after 1800.
    if (response.transport.is_stream())
        sip_connection_raise_timeout(response.socket, r + 8);
    // Comes last because it reads the flow's transport and the keep-alive values that the steps
    // above may have set.
    configure_keepalive();
}

bool trunk_register_response(const sip_packet& response)
{
    expect_srv_run_mutex();
    auto it = trunk::find_from_index(trunk::index_callid, response.call_id);
    if (it == srvtrunks.end())
        return false;
    it->second.process_register_response(response);
    return true;
}
