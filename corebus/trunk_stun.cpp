// corebus/trunk_stun.cpp -- a trunk's STUN discovery of its external address
// before each start of registration, and the binding responses it believes.
#include <list>
#include <vector>

#include "corebus/trunk.h"
#include "corebus/corebus_hook_entries.h"
#include "net/dns_resolver.h"
#include "net/host_port.h"
#include "net/stun_message.h"
#include "net/stun_trunk_hooks.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "sip/sip_ports.h"
#include "sip/sip_socket_send.h"
#include "sip/srv_order.h"

static const str stun_srv_prefix = "_stun._udp.";
static const int stun_default_port = 3478;
// Sends of one request: the first and five more, a second apart.
static const int stun_max_resends = 5;

static int stun_port(const str& port_text)
{
    int port = port_text.to_int();
    return port == 0 ? stun_default_port : port;
}

// True with the cached answer; on a miss the trunk's lookup is requested and
// its answer runs start_stun again.
static bool stun_cached(const str& trunk_name, const str& name, dns_record_type type, str& out_answer)
{
    str target = dns_services.follow_cname(name);
    if (dns_services.lookup(target, type, out_answer))
        return true;
    dns_services.request(target, type, callback(&send_stun_callback, trunk_name));
    return false;
}

// 1: the request went to the host's address; 0: a lookup is under way;
// -1: the cache says the name has no address.
static int stun_send_to_host(trunk& t, const str& host, int port)
{
    if (!is_host_name(host)) {
        t.send_stun_request(ip_adr(string_to_ip(host), port));
        return 1;
    }
    str answer;
    if (!stun_cached(t.name, host, dns_a, answer))
        return 0;
    str address = answer.field(0, ' ');
    if (!is_ipv4_literal(address))
        return -1;
    t.send_stun_request(ip_adr(string_to_ip(address), port));
    return 1;
}

void trunk::start_stun()
{
    str host = get_host_part(stun);
    str port = get_port_part(stun);
    if (is_host_name(stun) && port.empty()) {
        str answer;
        if (!stun_cached(name, stun_srv_prefix + stun, dns_srv, answer))
            return;
        std::vector<str> targets = answer.empty() ? std::vector<str>() : order_srv_records(answer);
        // A first target without an address falls back to the name itself.
        if (!targets.empty() && stun_send_to_host(*this, targets[0].field(2, ' '), stun_port(targets[0].field(3, ' '))) >= 0)
            return;
    }
    int sent = stun_send_to_host(*this, host, stun_port(port));
    if (sent >= 0)
        return;
    if (log_enabled(8, 4))
        log_message(8, 4, str("Could not send STUN request"), str::null);
    discover_addresses();
}

void send_stun_callback(const str& name)
{
    if (trunk* t = trunk_find(name))
        t->start_stun();
}

// The answer must describe the SIP socket's mapping, so the request leaves
// from the socket the REGISTER will use. A trunk set up before the SIP
// sockets opened picks its socket at a later send.
static void send_stun_on_sip_socket(trunk& t)
{
    if (t.flow_connection.empty() && !sip_udp_ports.empty())
        t.flow_connection = select_sip_udp_port(t.stun_server_address.adr);
    send_on_sip_socket(t.flow_connection, t.stun_server_address, t.stun_request, t.flow_transport);
}

void trunk::send_stun_request(const ip_adr& server)
{
    stun_request = stun_trunk_binding_request();
    stun_server_address = server;
    send_stun_on_sip_socket(*this);
    stun_resends = 0;
    stun_timer.set(&sip_thread_queue, rtimestamp::from_seconds(1), callback(&trunk::resend_stun, name));
}

void trunk::resend_stun(const str& name)
{
    expect_srv_run_mutex();
    trunk* t = trunk_find(name);
    if (!t)
        return;
    if (t->stun_resends < stun_max_resends) {
        send_stun_on_sip_socket(*t);
        t->stun_resends++;
        t->stun_timer.set(&sip_thread_queue, rtimestamp::from_seconds(1), callback(&trunk::resend_stun, name));
        return;
    }
    if (log_enabled(8, 4))
        log_message(8, 4, str::format("No answer from STUN server %s", ip_port_to_string(t->stun_server_address)),
                    str::null);
    t->discover_addresses();
}

void trunk::on_stun_response(const stun_message& response)
{
    str address;
    int port = 0;
    mapped_address.clear();
    if (stun_extract_address(response.attributes[stun_mapped_address - 1], address, port))
        mapped_address = ip_adr(address, port);
    stun_timer.cancel();
    discover_addresses();
}

// Only a trunk still waiting for its answer is listed: a late or repeated
// response after the answer or after giving up changes nothing.
static std::list<stun_trunk_request> pending_stun_requests()
{
    std::list<stun_trunk_request> out;
    for (auto& [name, t] : srvtrunks)
        if (t.stun_timer.queue != nullptr)
            out.push_back(stun_trunk_request{name, t.stun_request, t.stun_server_address});
    return out;
}

static void deliver_stun_response(const str& name, const stun_message& response)
{
    if (trunk* t = trunk_find(name))
        t->on_stun_response(response);
}

stun_trunk_hooks stun_trunk_entries()
{
    return stun_trunk_hooks{pending_stun_requests, deliver_stun_response};
}
