// tests/registrar/register_daemon_fixture.h -- the daemon with the test bus
// client (pbx_test_bus) as the application, and phones of our own on UDP:
// each REGISTER is written out here, its Digest answer computed with
// OpenSSL's MD5 as an independent oracle, and the bus events read as the
// application would see them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/bus_events.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/register_rules.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"
#include "tests/sip/digest_test_util.h"
#include "tests/sip/router_daemon_util.h"

namespace register_daemon_fixture {

// The policy every registration of alice gets, and the binding granted with
// the expiry asked for; a test replaces either with its own rule.
using register_rules::found_policy_rule;
using register_rules::grant_asked_rule;

using router_daemon_util::header;
using router_daemon_util::status_line;

// The text of a bus event's field, "" when absent.
inline std::string event_field(const std::string& event, const std::string& name)
{
    std::smatch m;
    if (!std::regex_search(event, m, std::regex("<" + name + ">([^<]*)</" + name + ">")))
        return "";
    return m[1].str();
}

// A phone on one loopback address (127.0.0.1, 127.0.0.2 ...) and a free port.
struct udp_phone {
    int fd = -1;
    int port = 0;
    std::string address;

    explicit udp_phone(const std::string& own_address = "127.0.0.1") : address(own_address)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        port = free_tcp_udp_port();
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        if (bind(fd, (sockaddr*)&a, sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
        timeval limit = {4, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    udp_phone(const udp_phone&) = delete;
    udp_phone& operator=(const udp_phone&) = delete;
    ~udp_phone()
    {
        if (fd >= 0)
            close(fd);
    }

    void send(int to_port, const std::string& text) { udp_send_to(fd, to_port, text); }
    // The next datagram, "" when none came within 4 s.
    std::string receive()
    {
        char buffer[65536];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, (size_t)n) : std::string();
    }
    // The next datagram within ms, "" when none.
    std::string receive_within(int ms)
    {
        pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, ms) == 1 ? receive() : std::string();
    }
};

// What one REGISTER of alice carries; empty texts leave a header out.
struct register_message {
    std::string call_id = "reg-1";
    int cseq = 1;
    std::string to_tag;
    std::string expires = "60";
    std::string via_params;     // after the branch, such as ";rport=5062"
    std::string sent_by;        // the Via's host:port; empty: the phone's own
    std::string extra;          // header lines, each ending in CR LF
    std::string method = "REGISTER";
    std::string via_transport = "UDP";
    std::string contact;        // the Contact's URI; empty: sip:alice@ the phone's own
};

inline std::string register_text(const udp_phone& phone, const register_message& m)
{
    std::string own = phone.address + ":" + std::to_string(phone.port);
    std::string sent_by = m.sent_by.empty() ? own : m.sent_by;
    std::string text = m.method + " sip:127.0.0.1 SIP/2.0\r\n"
                       "Via: SIP/2.0/" + m.via_transport + " " + sent_by + ";branch=z9hG4bK-" + m.call_id + "-" +
                       std::to_string(m.cseq) + m.via_params + "\r\n"
                       "From: <sip:alice@127.0.0.1>;tag=phone\r\n"
                       "To: <sip:alice@127.0.0.1>" + (m.to_tag.empty() ? "" : ";tag=" + m.to_tag) + "\r\n"
                       "Call-ID: " + m.call_id + "\r\n"
                       "CSeq: " + std::to_string(m.cseq) + " " + m.method + "\r\n"
                       "Max-Forwards: 70\r\n"
                       "Contact: <" + (m.contact.empty() ? "sip:alice@" + own : m.contact) + ">\r\n";
    if (!m.expires.empty())
        text += "Expires: " + m.expires + "\r\n";
    return text + m.extra + "Content-Length: 0\r\n\r\n";
}

// The Authorization of alice for the nonce of a challenge ("" without one).
inline std::string alice_authorization(const std::string& challenge, const std::string& password = "alice-secret",
                                       const std::string& method = "REGISTER")
{
    std::smatch m;
    if (!std::regex_search(challenge, m, std::regex("nonce=\"([0-9a-f]+)\"")))
        return "";
    std::string nonce = m[1].str();
    std::string response = oracle_digest("alice", "127.0.0.1", password, method, "sip:127.0.0.1", nonce);
    return "Authorization: Digest username=\"alice\",realm=\"127.0.0.1\",nonce=\"" + nonce +
           "\",uri=\"sip:127.0.0.1\",response=\"" + response + "\",algorithm=MD5\r\n";
}

class register_daemon : public daemon_test {
protected:
    int bus_port = 0;
    bus_event_reader bus;

    // alice as an account of the domain "127.0.0.1", for the application's
    // real handlers to answer her registrations.
    void write_alice_account()
    {
        write_domain_rows(dir, 1, "127.0.0.1");
        write_account_rows(dir, 1, 1, "extensions", "alice", {{"password", "alice-secret"}});
    }

    // Starts the daemon with the rules (lines of test-bus-rules.txt) and
    // the settings, and connects to the bus.
    void start_with(const std::string& rules, const std::string& settings = "")
    {
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level><log_sip_level>5</log_sip_level><log_sip_register>true</log_sip_register>"
                       "<blacklist_attempts>1000000</blacklist_attempts>" + settings);
        write_text_file(dir + "/test-bus-rules.txt", rules);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20));
        ASSERT_TRUE(bus.connect(bus_port));
        ASSERT_TRUE(wait_sip_ports(sip_port, 20));
        // Events go only to the peers the test bus has taken in: once a
        // command of ours has run, ours is one of them.
        bus.send_command("<sns:RegisterResponse><CallID>bus-ready</CallID></sns:RegisterResponse>");
        ASSERT_TRUE(wait_log("RegisterResponse: Can't find Call-ID bus-ready", 20)) << log_text();
    }

    // The answer to the message, skipping repeated answers of earlier requests.
    std::string exchange(udp_phone& phone, const register_message& m)
    {
        phone.send(sip_port, register_text(phone, m));
        std::string cseq_line = std::to_string(m.cseq) + " " + m.method;
        for (int i = 0; i < 20; i++) {
            std::string answer = phone.receive();
            if (answer.empty() || header(answer, "CSeq") == cseq_line)
                return answer;
        }
        return "";
    }

    // A REGISTER (or the message's method), its challenge, and the request
    // with the answer (CSeq one higher, To tag kept); the final answer, the
    // first one when it was not a challenge.
    std::string register_with_digest(udp_phone& phone, register_message& m)
    {
        std::string challenge = exchange(phone, m);
        if (status_line(challenge) != "SIP/2.0 401 Authentication Required")
            return challenge;
        m.cseq++;
        std::string plain = m.extra;
        m.extra += alice_authorization(challenge, "alice-secret", m.method);
        std::string answer = exchange(phone, m);
        m.extra = plain;
        return answer;
    }

    // The next request of the method that reaches the phone, answered 200
    // (so it is not repeated); "" when none came.
    // A retransmission of a request taken before (the daemon resends when
    // the 200 comes late on a loaded host) is answered again and skipped.
    std::string take_request(udp_phone& phone, const std::string& method)
    {
        for (int i = 0; i < 20; i++) {
            std::string got = phone.receive();
            if (got.empty())
                return "";
            if (got.rfind(method + " ", 0) != 0)
                continue;
            std::string ok = "SIP/2.0 200 OK\r\n";
            for (const char* name : {"Via", "From", "To", "Call-ID", "CSeq"})
                ok += std::string(name) + ": " + header(got, name) + "\r\n";
            phone.send(sip_port, ok + "Content-Length: 0\r\n\r\n");
            std::string transaction = header(got, "Call-ID") + " " + header(got, "CSeq");
            if (std::find(taken_requests.begin(), taken_requests.end(), transaction) != taken_requests.end())
                continue;
            taken_requests.push_back(transaction);
            return got;
        }
        return "";
    }
    std::vector<std::string> taken_requests;   // Call-ID and CSeq of each request take_request returned

    // The number of bus events of that name seen so far, after a short read.
    int events_named(const std::string& name)
    {
        bus.read_for(300);
        return (int)bus.lines_with("<sns:" + name + ">").size() + (int)bus.lines_with("<sns:" + name + "/>").size();
    }
};

} // namespace register_daemon_fixture
