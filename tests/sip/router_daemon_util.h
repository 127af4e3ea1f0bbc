// tests/sip/router_daemon_util.h -- the test daemon sip_router_daemon (the
// daemon with two test accounts whose registration policy it answers itself) or its variant
// sip_router_daemon_ports on free loopback ports, and a SIP peer of our own
// on UDP and TCP that reads what it sends.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <regex>
#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"

namespace router_daemon_util {

// SIP of the daemon in the log at level 5, everything else up to 9; the
// many refused requests of a test never black-list the loopback peer.
inline const char* router_daemon_settings =
    "<blacklist_attempts>1000000</blacklist_attempts><log_level>9</log_level><log_sip_level>5</log_sip_level><log_sip_register>true</log_sip_register>"
    "<log_sip_subnot>true</log_sip_subnot><log_sip_options>true</log_sip_options>"
    "<log_sip_dialog>true</log_sip_dialog>";

// A UDP socket on 127.0.0.1 with a free port; reads wait at most 6 seconds.
inline int udp_peer(int& out_port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    out_port = free_tcp_udp_port();
    sockaddr_in a = loopback_address(out_port);
    if (bind(s, (sockaddr*)&a, sizeof a) != 0)
        return -1;
    timeval limit = {6, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return s;
}

inline void udp_send(int s, int port, const std::string& text)
{
    udp_send_to(s, port, text);
}

// The next datagram, or "" when none came in time.
inline std::string udp_receive(int s)
{
    char buffer[65536];
    ssize_t n = recv(s, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, (size_t)n) : std::string();
}

// Bytes read from a stream until the first blank line and the body its
// Content-Length announces, or "" on timeout.
inline std::string tcp_receive_message(int s)
{
    timeval limit = {6, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string in;
    char c;
    while (in.find("\r\n\r\n") == std::string::npos) {
        if (recv(s, &c, 1, 0) != 1)
            return "";
        in += c;
    }
    std::smatch m;
    size_t body = 0;
    if (std::regex_search(in, m, std::regex("\r\n(Content-Length|l) *: *([0-9]+)", std::regex::icase)))
        body = std::stoul(m[2].str());
    while (body-- > 0) {
        if (recv(s, &c, 1, 0) != 1)
            return "";
        in += c;
    }
    return in;
}

inline std::string status_line(const std::string& message)
{
    return message.substr(0, message.find("\r\n"));
}

// The value of the first header of that name ("" when absent).
inline std::string header(const std::string& message, const std::string& name)
{
    std::smatch m;
    if (!std::regex_search(message, m, std::regex("\r\n" + name + ": *([^\r]*)\r\n", std::regex::icase)))
        return "";
    return m[1].str();
}

// The first datagram on s with that Call-ID; others (a repeated final answer
// to an earlier request) are skipped. "" when none came.
inline std::string answer_for(int s, const std::string& call_id)
{
    for (int i = 0; i < 100; i++) {
        std::string in = udp_receive(s);
        if (in.empty() || header(in, "Call-ID") == call_id)
            return in;
    }
    return "";
}

// The tag of the message's To; "" when it has none.
inline std::string to_tag(const std::string& message)
{
    std::string to = header(message, "To");
    size_t at = to.find(";tag=");
    return at == std::string::npos ? "" : to.substr(at + 5);
}

class router_daemon : public daemon_test {
protected:
    int udp = -1;
    int udp_port = 0;
    // A fixture may pick the variant whose call ports take requests
    // ("sip_router_daemon_ports") and add settings before SetUp.
    std::string daemon_name = "sip_router_daemon";
    std::string more_settings;

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/" + daemon_name;
        write_settings(router_daemon_settings + more_settings);
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        udp = udp_peer(udp_port);
        ASSERT_GE(udp, 0);
        // The UDP socket opens beside the TCP listener; a PING tells it is there.
        std::string answer;
        for (int i = 0; i < 5 && answer.empty(); i++) {
            udp_send(udp, sip_port, request("PING", "ready", 1, "PING"));
            answer = udp_receive(udp);
        }
        ASSERT_EQ(status_line(answer), "SIP/2.0 200 Keep Alive") << err();
    }
    void TearDown() override
    {
        if (udp >= 0)
            close(udp);
        daemon_test::TearDown();
    }

    // Sends from our UDP peer and waits for the answer of the same Call-ID.
    std::string exchange(const std::string& text)
    {
        udp_send(udp, sip_port, text);
        return answer_for(udp, header(text, "Call-ID"));
    }

    // A request from our UDP peer, with a Via naming it.
    std::string request(const std::string& method, const std::string& call_id, int cseq,
                        const std::string& cseq_method, const std::string& extra = "")
    {
        std::string port = std::to_string(udp_port);
        return method + " sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + port + ";branch=z9hG4bK-" +
               call_id + std::to_string(cseq) + "\r\nFrom: <sip:peer@127.0.0.1:" + port +
               ">;tag=peer-tag\r\nTo: <sip:pbx.test>\r\nCall-ID: " + call_id + "\r\nCSeq: " + std::to_string(cseq) +
               " " + cseq_method + "\r\nMax-Forwards: 70\r\n" + extra + "Content-Length: 0\r\n\r\n";
    }
};

} // namespace router_daemon_util
