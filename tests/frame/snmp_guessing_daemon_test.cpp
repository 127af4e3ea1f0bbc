// Community guessing against the SNMP agent of a running daemon, from
// outside with net-snmp's snmpget: a trusted manager that presents wrong
// communities blacklist_attempts times gets no answer, not even to the right
// community, for blacklist_expires seconds and then is answered again (one
// log line for the listing); meanwhile another manager is answered and the
// guesser's own SIP requests still are.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"

namespace snmp_guessing_daemon_test {

using snmp_guessing_daemon = daemon_test;

const std::string object = " 1.3.6.1.4.1.32473.1.13.0";

// True when snmpget from the source address has an answer.
bool snmp_answered(const std::string& source, const std::string& community, int port)
{
    std::string out = command_output("snmpget -v1 -c " + community + " -On -t 1 -r 0 --clientaddr=" + source +
                                     " 127.0.0.1:" + std::to_string(port) + object + " 2>&1");
    return out.find("INTEGER: ") != std::string::npos;
}

// The first line of the answer to an OPTIONS request sent over UDP from the
// source address; empty when none came within 5 seconds.
std::string sip_options_from(const char* source, int port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote = {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    std::string answer;
    if (bind(s, (sockaddr*)&local, sizeof local) == 0) {
        socklen_t length = sizeof local;
        getsockname(s, (sockaddr*)&local, &length);
        static int sent_count = 0;
        std::string number = std::to_string(++sent_count);
        std::string via = std::string(source) + ":" + std::to_string(ntohs(local.sin_port));
        std::string request = "OPTIONS sip:localhost SIP/2.0\r\nVia: SIP/2.0/UDP " + via +
                              ";branch=z9hG4bK-snmp-guess-" + number +
                              "\r\nMax-Forwards: 70\r\nFrom: <sip:probe@" + source + ">;tag=1\r\nTo: <sip:localhost>\r\nCall-ID: snmp-guess-" + number + "@" + source +
                              "\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
        sendto(s, request.data(), request.size(), 0, (sockaddr*)&remote, sizeof remote);
        pollfd p = {s, POLLIN, 0};
        char buffer[4096];
        if (poll(&p, 1, 5000) == 1) {
            ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n > 0)
                answer.assign(buffer, (size_t)n);
        }
    }
    close(s);
    return answer.substr(0, answer.find("\r\n"));
}

TEST_F(snmp_guessing_daemon, a_guessing_manager_loses_its_snmp_answers_for_a_while_and_nothing_else)
{
    write_settings("<log_level>9</log_level><snmp_trusted_ip>127.0.0.1 127.0.0.2</snmp_trusted_ip>"
                   "<ip_snmp_community>tocsin</ip_snmp_community>"
                   "<blacklist_attempts>3</blacklist_attempts><blacklist_expires>4</blacklist_expires>");
    start(foreground_args());
    ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    // The agent's port may open a moment after the SIP port.
    bool ready = false;
    for (int i = 0; i < 10 && !ready; i++)
        ready = snmp_answered("127.0.0.2", "tocsin", snmp_port);
    ASSERT_TRUE(ready) << log_text();
    ASSERT_FALSE(sip_options_from("127.0.0.2", sip_port).empty()) << log_text();

    for (const char* guess : {"public", "private", "monitor"})
        EXPECT_FALSE(snmp_answered("127.0.0.2", guess, snmp_port));
    const std::string listed = "SNMP: No answers to 127.0.0.2 for 4 s after 3 wrong communities";
    ASSERT_TRUE(wait_log(listed, 10)) << log_text();
    auto listed_at = std::chrono::steady_clock::now();

    EXPECT_FALSE(snmp_answered("127.0.0.2", "tocsin", snmp_port));
    EXPECT_TRUE(snmp_answered("127.0.0.1", "tocsin", snmp_port));
    std::string sip = sip_options_from("127.0.0.2", sip_port);
    EXPECT_EQ(sip.rfind("SIP/2.0 ", 0), 0u) << sip << log_text();
    EXPECT_EQ(count_in_log("Rejecting blacklisted IP address"), 0);

    // The block ends after its period (each try waits a second for its
    // answer).
    bool answered = false;
    for (int i = 0; i < 20 && !answered; i++)
        answered = snmp_answered("127.0.0.2", "tocsin", snmp_port);
    EXPECT_TRUE(answered) << log_text();
    EXPECT_GE(std::chrono::steady_clock::now() - listed_at, std::chrono::seconds(3));
    EXPECT_EQ(count_in_log(listed), 1);
}

}  // namespace snmp_guessing_daemon_test
