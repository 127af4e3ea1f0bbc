// sip/dns_routing.cpp -- the destination lines of a pending packet record
// resolved step by step against the DNS cache (see the header).
#include "sip/dns_routing.h"

#include <vector>

#include "net/dns_resolver.h"
#include "net/host_port.h"
#include "net/ip_adr.h"
#include "net/ip_families.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/regex.h"
#include "sip/sip_uri.h"
#include "sip/sip_words.h"
#include "sip/srv_order.h"
#include "sip/trunk_hooks.h"
#include "sip/transactions.h"

const str srv_prefix_sip_udp("_sip._udp.");
const str srv_prefix_sip_tcp("_sip._tcp.");
const str srv_prefix_sips_tcp("_sips._tcp.");

namespace {

const str port_sip("5060");
const str port_sips("5061");

bool is_known_transport(const str& t)
{
    return t == "udp" || t == "tcp" || t == "tls";
}

// The line leaves the front of the list (the caller's copy keeps its text).
void drop_front(pending_packet& r)
{
    if (!r.destinations.empty())
        r.destinations.pop_front();
}

void put_front(pending_packet& r, const str& line)
{
    r.destinations.push_front(line);
}

// "aaaa T H P" and then "a T H P" at the front, each only when its family is
// in use: the A line ends up first.
void put_front_address_lookups(pending_packet& r, const str& t, const str& host, const str& port)
{
    if (system_ipv6)
        put_front(r, str::format("aaaa %s %s %s", t, host, port));
    if (system_ipv4)
        put_front(r, str::format("a %s %s %s", t, host, port));
}

void log_unknown_transport(const str& t)
{
    if (log_enabled(1, 0))
        log_message(1, 0, str::format("Unknown transport layer %s", t), str::null);
}

// Follows the cached CNAMEs of name; true with the cached answer, or false
// after starting the query whose answer routes the record again.
bool cached_answer(int number, const str& name, dns_record_type type, str& out_answer)
{
    if (dns_services.lookup(name, type, out_answer))
        return true;
    dns_services.request(name, type, callback(&route_pending_packet, number));
    return false;
}

// The lines of one NAPTR record's flags: srv (over srv_t), aaaa, a (over
// address_t, to the port), url, in that order, so that put at the front they
// come out reversed.
void collect_naptr_flags(const naptr_flags& f, const char* srv_t, const char* address_t, const str& next,
                         const str& port, std::vector<str>& collected)
{
    if (f.s)
        collected.push_back(str::format("srv %s %s", srv_t, next));
    if (f.a) {
        if (system_ipv6)
            collected.push_back(str::format("aaaa %s %s %s", address_t, next, port));
        if (system_ipv4)
            collected.push_back(str::format("a %s %s %s", address_t, next, port));
    }
    if (f.u)
        collected.push_back(str::format("url %s", next));
}

void log_naptr_flags(const naptr_flags& f)
{
    if (f.p && log_enabled(1, 1))
        log_message(1, 1, str("P Flag on NAPTR record ignored"), str::null);
    if (!f.s && !f.a && !f.u && !f.p && log_enabled(1, 1))
        log_message(1, 1, str("NAPTR: No flag set"), str::null);
}

struct naptr_services {
    bool sip = false;
    bool sips = false;
    bool d2u = false;
    bool d2t = false;
    bool e2u = false;
};

naptr_services read_naptr_services(const str& services)
{
    naptr_services s;
    for (const str& item : naptr_service_items(services)) {
        s.sip = s.sip || item.equals_nocase("SIP");
        s.sips = s.sips || item.equals_nocase("SIPS");
        s.d2u = s.d2u || item.equals_nocase("D2U");
        s.d2t = s.d2t || item.equals_nocase("D2T");
        s.e2u = s.e2u || item.equals_nocase("E2U");
    }
    return s;
}

// One record of a NAPTR answer ("order preference flags services regexp
// replacement"): its lines appended to collected. An ENUM record with the U
// flag rewrites the Request-URI and drops every line the record had left.
void read_naptr_record(pending_packet& r, const str& record, bool is_enum, std::vector<str>& collected)
{
    str services = record.field(3, ' ');
    if (!naptr_service_is_sip(services))
        return;
    naptr_flags f = parse_naptr_flags(record.field(2, ' '));
    str regexp = record.field(4, ' ');
    if (regexp == "-")
        regexp.clear();
    str target;
    if (!regexp.empty())
        target = regex_replace(r.message.request_uri.user(), regexp);
    str next = target.empty() ? record.field(5, ' ') : target;
    if (next.empty())
        return;
    naptr_services s = read_naptr_services(services);
    if (!is_enum && s.sip && s.d2u)
        collect_naptr_flags(f, "udp", "udp", next, port_sip, collected);
    else if (!is_enum && s.sip && s.d2t)
        collect_naptr_flags(f, "tcp", "tcp", next, port_sip, collected);
    else if (!is_enum && s.sips && s.d2t)
        collect_naptr_flags(f, "tls", "tls", next, port_sips, collected);
    else if (is_enum && s.e2u) {
        // An E2U record names no transport: its SRV line gets the transport
        // "?", which resolve_srv drops; its A and AAAA lines go over UDP.
        naptr_flags lookups = f;
        lookups.u = false;
        collect_naptr_flags(lookups, "?", "udp", next, port_sip, collected);
        if (f.u) {
            // The number maps to a URI: the request now goes there alone.
            r.message.request_uri.set(next);
            r.destinations.clear();
            collected.push_back(str::format("url %s", next));
        }
    } else
        return;
    log_naptr_flags(f);
}

// Lines of a domain without NAPTR records, put at the front so that they come
// out as srv tls, srv tcp, srv udp, aaaa udp, a udp (sips: srv tls, aaaa tls,
// a tls).
void put_front_naptr_fallback(pending_packet& r, const str& domain, const str& port, bool secure)
{
    str t = secure ? str("tls") : str("udp");
    str p = !port.empty() ? port : secure ? port_sips : port_sip;
    if (system_ipv4)
        put_front(r, str::format("a %s %s %s", t, domain, p));
    if (system_ipv6)
        put_front(r, str::format("aaaa %s %s %s", t, domain, p));
    if (!secure) {
        put_front(r, str::format("srv udp %s%s", srv_prefix_sip_udp, domain));
        put_front(r, str::format("srv tcp %s%s", srv_prefix_sip_tcp, domain));
    }
    put_front(r, str::format("srv tls %s%s", srv_prefix_sips_tcp, domain));
}

bool resolve_address(int number, pending_packet& r, const str& line, dns_record_type type)
{
    str kind = line.field(0, ' ');
    str t = line.field(1, ' ');
    str host = line.field(2, ' ');
    str port = line.field(3, ' ');
    if (!is_known_transport(t)) {
        log_unknown_transport(t);
        drop_front(r);
        return false;
    }
    if (type == dns_a ? is_ipv6_literal(host) : is_ipv4_literal(host)) {
        drop_front(r);
        return false;
    }
    if (port.empty())
        port = port_sip;
    str address;
    if ((host.length() > 2 && host.at(0) == '[' && host.at(host.length() - 1) == ']') || !is_host_name(host))
        address = host;
    else if (!cached_answer(number, dns_services.follow_cname(host), type, address))
        return true;
    drop_front(r);
    if (address.empty())
        return false;
    if (is_host_name(address.field(0, ' ')))
        put_front(r, str::format("%s %s %s %s", kind, t, address.field(0, ' '), port));
    else if (address.at(0) == '[')
        put_front(r, str::format("%s %s %s", t, address, port));
    else
        put_front(r, str::format("%s %s %s", t, address.field(0, ' '), port));
    return false;
}

// One address answer of a discovery: a further name goes back in as a
// discover line, an address is trusted.
void discover_answer(pending_packet& r, const str& answer, int port)
{
    if (answer.empty())
        return;
    str t = answer.field(0, ' ');
    if (port > 0)
        t = str::format("%s:%d", t, port);
    if (is_host_name(answer.field(0, ' ')))
        put_front(r, str::format("discover %s", t));
    else
        add_to_trusted(r.message.trunk_name, t);
}

bool dispatch_line(int number, pending_packet& r, const str& line, const str& kind)
{
    if (kind == "udp")
        return send_via_udp(number, r, line);
    if (kind == "tcp")
        return send_via_tcp(number, r, line);
    if (kind == "tls")
        return send_via_tls(number, r, line);
    if (kind == "url")
        return resolve_url(number, r, line);
    if (kind == "enum") {
        str user = r.message.request_uri.user();
        if (user.at(0) != '+' && log_enabled(1, 5))
            log_message(1, 5,
                        str::format("ENUM: Routing call to Request-URI %s (leading '+' missing in the dial plan?)",
                                    user),
                        str::null);
        return resolve_naptr(number, r, line, false);
    }
    if (kind == "naptr")
        return resolve_naptr(number, r, line, false);
    if (kind == "naptrs")
        return resolve_naptr(number, r, line, true);
    if (kind == "a")
        return resolve_a(number, r, line);
    if (kind == "aaaa")
        return resolve_aaaa(number, r, line);
    if (kind == "srv")
        return resolve_srv(number, r, line);
    if (kind == "discover")
        return resolve_discover(number, r, line);
    if (log_enabled(1, 0))
        log_message(1, 0, str::format("Internal error: Unknown DNS resolve type %s", kind), str::null);
    drop_front(r);
    return false;
}

} // namespace

void route_pending_packet(int number)
{
    expect_srv_run_mutex();
    pending_packet* r = pending_packet_find(number);
    if (!r) {
        if (log_enabled(1, 4))
            log_message(1, 4, str::format("Could not find packet with number %d", -number), str::null);
        return;
    }
    while (!r->destinations.empty()) {
        str line = r->destinations.front();
        str kind = line.field(0, ' ');
        if (log_enabled(1, 9))
            log_message(1, 9, str::format("Resolve %d: %s", -number, line), str::null);
        if (r->route_budget <= 0) {
            if (log_enabled(1, 1))
                log_message(1, 1, str::format("Cannot route packet %d (too many iterations): %s", -number, line),
                            str::null);
            r->destinations.clear();
            return;
        }
        r->route_budget--;
        if (dispatch_line(number, *r, line, kind))
            return;
        // A send step may have let go of the record; find it again.
        r = pending_packet_find(number);
        if (!r)
            return;
    }
    if (r->message.method != m_discover) {
        if (log_enabled(1, 6))
            log_message(1, 6, str::format("Could not determine destination address on %d", -number), str::null);
        return;
    }
    finish_trusted_address(r->message.trunk_name);
    pending_packet_erase(number, r->message.call_id);
}

bool resolve_url(int number, pending_packet& r, const str& line)
{
    (void)number;
    sip_uri u(line.fields_from(1, ' '));
    drop_front(r);
    str t = u.get_param(str("transport")).to_lower();
    str host = u.host();
    str port = u.port();
    bool secure = u.scheme() == "sips";
    if (!t.empty()) {
        if (port.empty())
            port = sip_default_port(t);
        put_front_address_lookups(r, t, host, port);
    } else if (!is_host_name(host)) {
        if (port.empty())
            port = secure ? port_sips : port_sip;
        put_front(r, str::format("%s %s %s", secure ? "tls" : "udp", host, port));
    } else if (!port.empty())
        put_front_address_lookups(r, str(secure ? "tls" : "udp"), host, port);
    else
        put_front(r, str::format("%s %s", secure ? "naptrs" : "naptr", host));
    return false;
}

bool resolve_naptr(int number, pending_packet& r, const str& line, bool secure)
{
    bool is_enum = line.field(0, ' ') == "enum";
    sip_uri d(line.fields_from(1, ' '));
    str domain = dns_services.follow_cname(d.host());
    str answer;
    if (!cached_answer(number, domain, dns_naptr, answer))
        return true;
    drop_front(r);
    if (answer.empty()) {
        put_front_naptr_fallback(r, domain, d.port(), secure);
        return false;
    }
    std::vector<str> collected;
    for (const str& record : order_srv_records(answer))
        read_naptr_record(r, record, is_enum, collected);
    // The last collected line is tried first: the record that sorts last
    // leads, and within a record url, a, aaaa, srv.
    for (const str& l : collected)
        put_front(r, l);
    return false;
}

bool resolve_srv(int number, pending_packet& r, const str& line)
{
    str t = line.field(1, ' ');
    if (!is_known_transport(t)) {
        log_unknown_transport(t);
        drop_front(r);
        return false;
    }
    str answer;
    if (!cached_answer(number, dns_services.follow_cname(line.field(2, ' ')), dns_srv, answer))
        return true;
    drop_front(r);
    if (answer.empty())
        return false;
    std::vector<str> list = order_srv_records(answer);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        str target = it->field(2, ' ');
        str port = it->field(3, ' ');
        if (!is_host_name(target)) {
            put_front(r, str::format("%s %s %s", t, target, port));
            continue;
        }
        put_front_address_lookups(r, t, target, port);
        // A discovery follows every target of the answer, not just one, so
        // it gets the steps for them, up to its limit.
        if (r.message.method == m_discover && r.discovery_gain_left >= pending_packet_budget_per_line) {
            r.route_budget += pending_packet_budget_per_line;
            r.discovery_gain_left -= pending_packet_budget_per_line;
        }
    }
    return false;
}

bool resolve_a(int number, pending_packet& r, const str& line)
{
    return resolve_address(number, r, line, dns_a);
}

bool resolve_aaaa(int number, pending_packet& r, const str& line)
{
    return resolve_address(number, r, line, dns_aaaa);
}

bool resolve_discover(int number, pending_packet& r, const str& line)
{
    str s = line.fields_from(1, ' ');
    str host = get_host_part(s);
    int port = get_port_part(s).to_int();
    if (is_ipv4_literal(host) || is_ipv6_literal(host)) {
        add_to_trusted(r.message.trunk_name, s);
        drop_front(r);
        return false;
    }
    host = dns_services.follow_cname(host);
    str a, aaaa;
    if (!cached_answer(number, host, dns_a, a) || !cached_answer(number, host, dns_aaaa, aaaa))
        return true;
    drop_front(r);
    discover_answer(r, a, port);
    discover_answer(r, aaaa, port);
    return false;
}
