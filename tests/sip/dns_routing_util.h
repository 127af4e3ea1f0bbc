// Helpers of the DNS routing tests: a fixture whose name server is on the
// loopback (a silent socket of the test, or dnsmasq), with the send hooks and
// the trunk hooks recording what routing hands them (no packet leaves), and pending packet
// records made from a method, a Request-URI and destination lines.
#pragma once

#include <string>
#include <vector>

#include "net/dns_resolver.h"
#include "net/ip_families.h"
#include "sip/dns_routing.h"
#include "sip/pending_packets.h"
#include "sip/trunk_hooks.h"
#include "sip/transactions.h"
#include "tests/common/text.h"
#include "tests/net/dns_test_util.h"

namespace dns_routing_util {

inline std::vector<std::string> sent;       // lines handed to a send hook, which then sends
inline std::vector<std::string> trusted;    // "trunk address" of add_to_trusted
inline std::vector<std::string> finished;   // trunks whose discovery ended

inline bool record_send(int, pending_packet&, const str& line)
{
    sent.push_back(text_of(line));
    return true;
}

inline void record_trusted(const str& trunk, const str& address)
{
    trusted.push_back(text_of(trunk) + " " + text_of(address));
}

inline void record_finished(const str& trunk)
{
    finished.push_back(text_of(trunk));
}

struct cached {
    const char* name;
    dns_record_type type;
    const char* answer;     // "" is a negative answer
};

} // namespace dns_routing_util

class dns_routing_fixture : public dns_fixture {
protected:
    bool saved_ipv4 = system_ipv4;
    bool saved_ipv6 = system_ipv6;

    void SetUp() override
    {
        dns_fixture::SetUp();
        forget_resolver_state();
        pending_packets_clear();
        pending_packet_callids.clear();
        dns_routing_util::sent.clear();
        dns_routing_util::trusted.clear();
        dns_routing_util::finished.clear();
        sip_wire_test_seam.send = &dns_routing_util::record_send;
        trunk_trust_calls = {&dns_routing_util::record_trusted, &dns_routing_util::record_finished};
        system_ipv4 = true;
        system_ipv6 = true;
    }
    void TearDown() override
    {
        sip_wire_test_seam.send = nullptr;
        trunk_trust_calls = {};
        pending_packets_clear();
        pending_packet_callids.clear();
        forget_resolver_state();
        system_ipv4 = saved_ipv4;
        system_ipv6 = saved_ipv6;
        dns_fixture::TearDown();
    }

    // Tests of one program share the resolver: each starts without answers,
    // queries or a chosen server.
    static void forget_resolver_state()
    {
        dns_mutex.lock();
        dns_services.pending.clear();
        dns_services.pending_keys.clear();
        dns_services.cache.clear();
        dns_services.current_server.clear();
        dns_mutex.unlock();
    }

    static void fill_cache(const std::vector<dns_routing_util::cached>& entries)
    {
        for (const dns_routing_util::cached& e : entries)
            dns_services.add_entry(str(e.name), str(e.answer), 300, e.type);
    }

    // A pending record of a request with these destination lines; its number.
    static int make_record(const char* method, const char* uri, const std::vector<std::string>& lines)
    {
        int number = pending_packet_make(str("routing-call"), 0);
        pending_packet& r = *pending_packet_find(number);
        r.message.is_request = true;
        r.message.method = str(method);
        r.message.request_uri.set(str(uri));
        r.message.call_id = str("routing-call");
        r.message.trunk_name = str("trunk1");
        for (const std::string& l : lines)
            r.destinations.push_back(str_of(l));
        return number;
    }

    static std::vector<std::string> lines_left(int number)
    {
        std::vector<std::string> out;
        if (pending_packet* r = pending_packet_find(number))
            for (const str& l : r->destinations)
                out.push_back(text_of(l));
        return out;
    }

    // The lines routing took up, in order, from its "Resolve" log lines.
    static std::vector<std::string> resolved(int number)
    {
        std::string prefix = "Resolve " + std::to_string(-number) + ": ";
        std::vector<std::string> out;
        for (const std::string& l : log_capture_lines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                out.push_back(l.substr(prefix.size()));
        return out;
    }

    // "NAME TYPE" of every query under way, in id order.
    static std::vector<std::string> queries_pending()
    {
        std::vector<std::string> out;
        dns_mutex.lock();
        for (const auto& [id, q] : dns_services.pending)
            out.push_back(text_of(q.name) + " " + std::to_string(q.type));
        dns_mutex.unlock();
        return out;
    }
};
