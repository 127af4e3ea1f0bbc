// The running daemon originates a call for a StartDialog sent on the bus:
// sipp plays the callee (rings, answers, and fails the call unless the ACK
// of its 200 arrives), and the bus peer sees UpdateCID, then the responses.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/bus_call_daemon.h"

namespace start_dialog_daemon_test {

// The event lines a bus peer received; reads until a line holds the text or
// the seconds pass.
struct bus_reader {
    int fd = -1;
    std::string pending;
    std::vector<std::string> lines;

    bool wait_for(const std::string& text, int seconds)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            for (const std::string& l : lines)
                if (l.find(text) != std::string::npos)
                    return true;
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                           until - std::chrono::steady_clock::now())
                           .count();
            if (left <= 0)
                return false;
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, left) != 1)
                return false;
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            pending.append(buffer, (size_t)n);
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    }
    // Index of the first line holding the text; -1 when none.
    int index_of(const std::string& text) const
    {
        for (size_t i = 0; i < lines.size(); i++)
            if (lines[i].find(text) != std::string::npos)
                return (int)i;
        return -1;
    }
};

class start_dialog_daemon : public bus_call_daemon_test {
protected:
    void start_callee() { bus_call_daemon_test::start_callee("tests/corebus/scenarios/start_dialog_uas.xml"); }
    // Connects a bus peer and sends a StartDialog from Alice to the target,
    // the extra fields after To.
    void connect_and_start(bus_reader& bus, const std::string& call_id, const std::string& target,
                           const std::string& extra = "")
    {
        bus.fd = loopback_tcp_connect(bus_port);
        ASSERT_GE(bus.fd, 0);
        send_all(bus.fd, "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                         "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body><sns:StartDialog>"
                         "<CallID>" + call_id + "</CallID><URI>&lt;" + target + "&gt;</URI>"
                         "<From>\"Alice\" &lt;sip:2001@pbx.example&gt;</From><To>&lt;" + target + "&gt;</To>" +
                         extra + "</sns:StartDialog></env:Body></env:Envelope>\n");
    }
};

TEST_F(start_dialog_daemon, the_callee_rings_answers_and_gets_its_ack)
{
    start_callee();
    ASSERT_FALSE(udp_port_is_free(callee_port)) << "sipp did not start";
    bus_reader bus;
    std::string target = "sip:3001@127.0.0.1:" + std::to_string(callee_port);
    ASSERT_NO_FATAL_FAILURE(connect_and_start(bus, "daemon-call-1", target));
    ASSERT_TRUE(bus.wait_for("<Code>200</Code>", 20)) << log_text() << callee_messages();
    int update = bus.index_of("<sns:UpdateCID><Old>daemon-call-1</Old><New>");
    int ringing = bus.index_of("<Code>180</Code>");
    int answered = bus.index_of("<Code>200</Code>");
    ASSERT_GE(update, 0);
    EXPECT_EQ(update, 0) << "UpdateCID comes first";
    ASSERT_GT(ringing, update);
    EXPECT_GT(answered, ringing);
    std::string slot = bus.lines[update].substr(bus.lines[update].find("<New>") + 5);
    slot = slot.substr(0, slot.find('<'));
    for (int line : {ringing, answered}) {
        EXPECT_NE(bus.lines[line].find("<sns:DialogResponse><Call-ID>" + slot + "</Call-ID>"), std::string::npos)
            << bus.lines[line];
        EXPECT_NE(bus.lines[line].find("<Method>INVITE</Method>"), std::string::npos) << bus.lines[line];
    }
    // sipp ends its one call successfully only when the ACK arrived.
    EXPECT_EQ(wait_exit(sipp, 20), 0) << callee_messages();
    sipp = -1;
    close(bus.fd);
}

// A leg that accepts redirects follows a 302 with one Contact: the ACK goes
// to the redirecting callee, the INVITE again to the Contact, and that call
// is answered on the same slot instead of ended by the 302.
TEST_F(start_dialog_daemon, a_followed_redirect_reaches_the_new_target)
{
    std::string target_folder = folder() + "/target";
    ASSERT_EQ(mkdir(target_folder.c_str(), 0700), 0);
    int target_port = free_tcp_udp_port();
    pid_t target = sipp_start("tests/corebus/scenarios/start_dialog_uas.xml", target_port, target_folder);
    ASSERT_GT(target, 0);
    std::string moved_to = "sip:3001@127.0.0.1:" + std::to_string(target_port);
    sipp = sipp_start_with("tests/corebus/scenarios/redirect_uas.xml", callee_port, folder(), 0,
                           {"-key", "target", moved_to});
    ASSERT_FALSE(udp_port_is_free(callee_port)) << "sipp did not start";
    bus_reader bus;
    std::string first = "sip:3002@127.0.0.1:" + std::to_string(callee_port);
    ASSERT_NO_FATAL_FAILURE(connect_and_start(bus, "daemon-call-2", first, "<AcceptRedirect>true</AcceptRedirect>"));
    EXPECT_TRUE(bus.wait_for("<Code>200</Code>", 20)) << log_text() << sipp_messages(target_folder);
    EXPECT_EQ(bus.index_of("DialogHangup"), -1) << "the 302 ended the leg";
    EXPECT_EQ(wait_exit(sipp, 20), 0) << "the 302 is acknowledged\n" << callee_messages();
    sipp = -1;
    EXPECT_EQ(wait_exit(target, 20), 0) << "the new target's 200 is acknowledged\n" << sipp_messages(target_folder);
    close(bus.fd);
}

}  // namespace start_dialog_daemon_test
