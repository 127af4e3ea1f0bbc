// tests/media/leg_fixture.h -- call legs that send their requests for real:
// our SIP UDP socket on the loopback, peers as UDP sockets of their own that
// capture what arrives, the registrations and trunks the legs look up filled
// by the test, and the timers of the SIP worker fired in due order.
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "media/leg_start.h"
#include "sip/pending_packets.h"
#include "sip/trunk_hooks.h"
#include "tests/common/fake_provisioning.h"
#include "media/registration_route_hooks.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/media/call_port_fixture.h"
#include "tests/sip/sip_ports_util.h"
#include "tests/sip/sip_test_util.h"

namespace leg_fixture_state {
inline std::map<std::string, registration_route> registrations;
inline std::map<std::string, trunk_leg_binding> trunks;
inline std::vector<std::string> trunk_failures;

inline bool find_registration(const str& key, registration_route& out)
{
    auto it = registrations.find(text_of(key));
    if (it == registrations.end())
        return false;
    out = it->second;
    return true;
}
inline bool find_trunk(const str& name, trunk_leg_binding& out)
{
    auto it = trunks.find(text_of(name));
    if (it == trunks.end())
        return false;
    out = it->second;
    return true;
}
inline void count_failure(const str& name)
{
    trunk_failures.push_back(text_of(name));
}
} // namespace leg_fixture_state

// A UDP socket on the loopback that plays a SIP peer and keeps what arrives.
struct leg_peer {
    int fd = -1;
    int port = 0;

    leg_peer()
    {
        port = free_sip_port();
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(port);
        EXPECT_EQ(bind(fd, (sockaddr*)&a, sizeof a), 0);
    }
    ~leg_peer() { close(fd); }
    leg_peer(const leg_peer&) = delete;
    leg_peer& operator=(const leg_peer&) = delete;

    // "sip:<user>@127.0.0.1:<port>" with the extra parameters.
    std::string uri(const std::string& user, const std::string& params = "") const
    {
        return "sip:" + user + "@127.0.0.1:" + std::to_string(port) + params;
    }
    // The next datagram, "" when none comes within a few seconds.
    std::string receive(int wait_ms = 3000) { return udp_receive(fd, wait_ms); }
    // The next datagram whose first line starts with the method.
    std::string receive_method(const std::string& method)
    {
        for (int i = 0; i < 20; i++) {
            std::string m = receive();
            if (m.empty() || m.compare(0, method.size() + 1, method + " ") == 0)
                return m;
        }
        return "";
    }
    // Everything waiting now (sends are synchronous, so nothing is in flight).
    std::vector<std::string> drain()
    {
        std::vector<std::string> out;
        for (std::string m = receive(0); !m.empty(); m = receive(0))
            out.push_back(m);
        return out;
    }
    // A request from this peer to 2001@pbx.example as the router hands it
    // over: parsed from its text, its source this socket over UDP, the To
    // already tagged "ltag", the From tagged "rtag". A body is a description.
    sip_packet request(const char* method, const char* call_id, uint32_t cseq, const std::string& extra_headers = "",
                       const char* body = nullptr) const
    {
        std::string p = std::to_string(port);
        std::string content = body ? body : "";
        std::string text = std::string(method) + " sip:2001@pbx.example SIP/2.0\r\n"
                           "Via: SIP/2.0/UDP 127.0.0.1:" + p + ";branch=z9hG4bK-" + call_id + std::to_string(cseq) +
                           method + "\r\n"
                           "From: \"Bob Smith\" <sip:3001@peer.example>;tag=rtag\r\n"
                           "To: <sip:2001@pbx.example>;tag=ltag\r\n"
                           "Call-ID: " + call_id + "\r\nCSeq: " + std::to_string(cseq) + " " + method + "\r\n"
                           "Contact: <sip:3001@127.0.0.1:" + p + ">\r\n" + extra_headers +
                           (body ? "Content-Type: application/sdp\r\n" : "") +
                           "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
        sip_packet r{str_of(text)};
        r.peer = ip_adr(string_to_ip(str("127.0.0.1")), port);
        r.transport = sip_transport(sip_transport::udp);
        return r;
    }
    // The start lines of everything waiting now.
    std::vector<std::string> drain_start_lines()
    {
        std::vector<std::string> out;
        for (const std::string& m : drain())
            out.push_back(m.substr(0, m.find("\r\n")));
        return out;
    }
};

class leg_test : public call_port_test {
protected:
    void SetUp() override
    {
        call_port_test::SetUp();
        check_ports = false;
        pending_packets_clear();
        pending_packet_callids.clear();
        leg_routing_forget_log_setting();
        fake_provisioning::remove();
        fake_provisioning::install();
        leg_fixture_state::registrations.clear();
        leg_fixture_state::trunks.clear();
        leg_fixture_state::trunk_failures.clear();
        registration_route_calls.find = leg_fixture_state::find_registration;
        trunk_leg_calls.find_binding = leg_fixture_state::find_trunk;
        trunk_leg_calls.increase_service_access_fail_count = leg_fixture_state::count_failure;
        int our_port = free_sip_port();
        open_sip_ports_on("127.0.0.1:" + std::to_string(our_port), std::to_string(free_sip_port()),
                          std::to_string(free_sip_port()));
    }
    void TearDown() override
    {
        free_every_slot();
        pending_packets_clear();
        pending_packet_callids.clear();
        registration_route_calls.find = nullptr;
        trunk_leg_calls = {};
        fake_provisioning::remove();
        call_port_test::TearDown();
    }

    // StartDialog's elements for a call from 2001 to the peer's user 3001.
    static outbound_leg_request leg_to(const leg_peer& peer, const char* call_id)
    {
        outbound_leg_request r;
        r.call_id = str(call_id);
        r.from = str("\"Alice\" <sip:2001@pbx.example>");
        r.local_tag = str("ltag");
        r.to = str_of("<" + peer.uri("3001") + ">");
        r.targets.push_back(name_addr(str_of("<" + peer.uri("3001") + ">")));
        return r;
    }

    // An outbound leg whose INVITE the peer answered with 200 and tag "rt",
    // done with: the dialog stands and no request waits.
    static int answered_leg(leg_peer& peer, const char* call_id)
    {
        int slot = call_port_start_outbound_leg(leg_to(peer, call_id));
        EXPECT_GE(slot, 0);
        EXPECT_FALSE(peer.receive_method("INVITE").empty());
        call_port& cp = call_ports[slot];
        call_port_store_route_set(cp, peer_response(200, call_id, "rt", {}, peer.uri("3001")));
        cp.remote_party.set_tag(str("rt"));
        cp.invite_outstanding = false;
        cp.last_invite = sip_packet();
        return slot;
    }

    // An inbound port whose dialog was opened by the request (its route set stored).
    static int inbound_leg(const char* call_id, const sip_packet& request)
    {
        int slot = open_dialog(call_id, "ltag", "rtag");
        call_port& cp = call_ports[slot];
        cp.inbound = true;
        cp.remote_party = request.from;
        cp.local_party = request.to;
        cp.local_party.set_tag(str("ltag"));
        call_port_set_trunk(cp, str());
        call_port_store_route_set(cp, request);
        return slot;
    }

    // A request of the peer as the router hands it over.
    static sip_packet peer_request(const char* method, const char* call_id, const std::vector<std::string>& rr,
                                   const std::string& contact)
    {
        name_addr from(str("<sip:3001@peer.example>")), to(str("<sip:2001@pbx.example>"));
        from.set_tag(str("rtag"));
        sip_packet p{str(method), from, to, str(call_id), str::null};
        for (const std::string& r : rr)
            p.record_routes.push_back(name_addr(str_of("<" + r + ">")));
        p.contacts.push_back(name_addr(str_of("<" + contact + ">")));
        return p;
    }

    // A request of the peer to an inbound leg, its Via naming the peer's socket.
    static sip_packet request_from(const leg_peer& peer, const char* method, const char* call_id, uint32_t cseq)
    {
        sip_packet r = peer_request(method, call_id, {}, peer.uri("3001"));
        r.cseq = cseq;
        r.cseq_method = str(method);
        r.vias.push_back(str_of("SIP/2.0/UDP 127.0.0.1:" + std::to_string(peer.port) + ";branch=z9hG4bK-" +
                                std::to_string(cseq) + method));
        return r;
    }

    // A response of the callee's side with its tag, Record-Route and Contact.
    static sip_packet peer_response(int code, const char* call_id, const char* tag,
                                     const std::vector<std::string>& rr, const std::string& contact)
    {
        sip_packet p;
        p.is_request = false;
        p.code = code;
        p.call_id = str(call_id);
        p.to.set(str("<sip:3001@peer.example>"));
        p.to.set_tag(str(tag));
        for (const std::string& r : rr)
            p.record_routes.push_back(name_addr(str_of("<" + r + ">")));
        p.contacts.push_back(name_addr(str_of("<" + contact + ">")));
        return p;
    }

    // The header lines of a message text, "Name: value" without the start line.
    static std::vector<std::string> header_lines(const std::string& text)
    {
        std::vector<std::string> out;
        size_t at = text.find("\r\n");
        while (at != std::string::npos) {
            size_t next = text.find("\r\n", at + 2);
            if (next == std::string::npos || next == at + 2)
                break;
            out.push_back(text.substr(at + 2, next - at - 2));
            at = next;
        }
        return out;
    }
    // The value of every line of that header, in order.
    static std::vector<std::string> header_values(const std::string& text, const std::string& name)
    {
        std::vector<std::string> out;
        for (const std::string& l : header_lines(text))
            if (l.compare(0, name.size() + 2, name + ": ") == 0)
                out.push_back(l.substr(name.size() + 2));
        return out;
    }
    static std::string header(const std::string& text, const std::string& name)
    {
        std::vector<std::string> v = header_values(text, name);
        return v.empty() ? "" : v.front();
    }
    static std::string start_line(const std::string& text) { return text.substr(0, text.find("\r\n")); }

    // Log lines of category 1 with their attachments.
    static std::vector<std::pair<std::string, std::string>> logged_with(const std::string& prefix)
    {
        std::vector<std::pair<std::string, std::string>> out;
        log_mutex.lock();
        for (const log_entry& e : log_entries) {
            std::string t = text_of(e.text);
            if (t.compare(0, prefix.size(), prefix) == 0)
                out.emplace_back(t, text_of(e.attachment));
        }
        log_mutex.unlock();
        return out;
    }
};
