// New INVITEs against the call ports of the running daemon (the variant whose
// ports take the requests of their dialogs), from a SIP peer on loopback: an
// INVITE of ours that comes back is a loop (refused, or with loop detection
// off taken as a call from the loopback trunk), a second INVITE of the same
// caller joins its port, a CANCEL gets the port's tag and a BYE ends the port.
#include <regex>

#include "router_daemon_util.h"
#include "tests/common/private_network.h"

namespace invite_loop_daemon_test {

using namespace router_daemon_util;

const char* const contact_line = "Contact: <sip:peer@127.0.0.1>\r\n";

class port_daemon_fixture : public router_daemon {
protected:
    port_daemon_fixture() { daemon_name = "sip_router_daemon_ports"; }

    // An INVITE of the caller whose From tag is given.
    std::string invite(const std::string& call_id, int cseq, const std::string& from_tag)
    {
        std::string text = request("INVITE", call_id, cseq, "INVITE", contact_line);
        return text.replace(text.find(";tag=peer-tag"), 13, ";tag=" + from_tag);
    }

    // The slots of the "test port" lines for method, in log order.
    std::vector<std::string> port_lines(const std::string& method)
    {
        std::string log = log_text();
        std::vector<std::string> out;
        std::regex line("test port ([0-9]+) " + method + " trunk=([a-z]*)");
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
            out.push_back((*it)[1].str() + " " + (*it)[2].str());
        return out;
    }
};

using invite_loop_daemon = port_daemon_fixture;

class invite_loop_off_daemon : public port_daemon_fixture {
protected:
    invite_loop_off_daemon() { more_settings = "<loop_detection>false</loop_detection>"; }
};

TEST_F(invite_loop_daemon, our_own_invite_coming_back_is_a_loop_with_a_to_tag)
{
    std::string ringing = exchange(invite("loop-1", 1, "caller"));
    ASSERT_EQ(status_line(ringing), "SIP/2.0 180 Ringing") << ringing;
    std::string ours = to_tag(ringing);
    ASSERT_EQ(ours.size(), 10u);
    // The port's own tag as the caller's: the INVITE went out from here.
    std::string loop = exchange(invite("loop-1", 2, ours));
    EXPECT_EQ(status_line(loop), "SIP/2.0 482 Loop Detected");
    EXPECT_EQ(to_tag(loop).size(), 10u);
    ASSERT_TRUE(wait_log("Loop Detected", 10));
    EXPECT_EQ(port_lines("INVITE").size(), 1u);
}

TEST_F(invite_loop_off_daemon, with_loop_detection_off_the_loop_is_a_call_from_the_loopback_trunk)
{
    std::string ringing = exchange(invite("loop-2", 1, "caller"));
    ASSERT_EQ(status_line(ringing), "SIP/2.0 180 Ringing");
    std::string again = exchange(invite("loop-2", 2, to_tag(ringing)));
    EXPECT_EQ(status_line(again), "SIP/2.0 180 Ringing");
    ASSERT_TRUE(wait_log("trunk=lo", 10));
    std::vector<std::string> lines = port_lines("INVITE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(lines[0].find(' ')), " ");
    EXPECT_EQ(lines[1].substr(lines[1].find(' ')), " lo");
    EXPECT_NE(lines[0].substr(0, lines[0].find(' ')), lines[1].substr(0, lines[1].find(' ')));
}

// With loop detection off, in a network of its own where the loopback also
// has 192.0.2.7: our INVITE sent back from that address (as a provider that
// saw it could) is still a loop, never a call from the loopback trunk, which
// skips authentication.
class invite_loop_off_elsewhere_daemon : public invite_loop_off_daemon {
protected:
    bool moved = false;
    void SetUp() override
    {
        moved = enter_private_network() && add_loopback_alias("lo:7", "192.0.2.7");
        if (!moved)
            GTEST_SKIP() << "no network namespace";
        invite_loop_off_daemon::SetUp();
    }
};

TEST_F(invite_loop_off_elsewhere_daemon, our_invite_sent_back_from_another_host_is_a_loop)
{
    std::string ringing = exchange(invite("loop-3", 1, "caller"));
    ASSERT_EQ(status_line(ringing), "SIP/2.0 180 Ringing");
    int other = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(0);
    inet_pton(AF_INET, "192.0.2.7", &a.sin_addr);
    ASSERT_EQ(bind(other, (sockaddr*)&a, sizeof a), 0);
    socklen_t length = sizeof a;
    getsockname(other, (sockaddr*)&a, &length);
    timeval limit = {6, 0};
    setsockopt(other, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string loop = invite("loop-3", 2, to_tag(ringing));
    std::string own = "127.0.0.1:" + std::to_string(udp_port);
    std::string elsewhere = "192.0.2.7:" + std::to_string(ntohs(a.sin_port));
    for (size_t at = loop.find(own); at != std::string::npos; at = loop.find(own))
        loop.replace(at, own.size(), elsewhere);
    udp_send(other, sip_port, loop);
    std::string answer = answer_for(other, "loop-3");
    close(other);
    EXPECT_EQ(status_line(answer), "SIP/2.0 482 Loop Detected") << answer;
    // The log is written behind the answers: once the refusal stands in it,
    // so does every port line that came before.
    ASSERT_TRUE(wait_log("Loop Detected", 10)) << log_text();
    EXPECT_EQ(port_lines("INVITE").size(), 1u) << log_text();
    EXPECT_FALSE(log_text().find("trunk=lo") != std::string::npos);
}

TEST_F(invite_loop_daemon, a_second_invite_joins_the_port_a_cancel_gets_its_tag_and_a_bye_ends_it)
{
    std::string ringing = exchange(invite("join-1", 1, "caller"));
    ASSERT_EQ(status_line(ringing), "SIP/2.0 180 Ringing");
    std::string tag = to_tag(ringing);
    // Same caller, new branch (another fork of its call): the same port.
    std::string joined = exchange(invite("join-1", 2, "caller"));
    EXPECT_EQ(status_line(joined), "SIP/2.0 180 Ringing");
    EXPECT_EQ(to_tag(joined), tag);
    std::string cancel_text = request("CANCEL", "join-1", 2, "CANCEL");
    cancel_text.replace(cancel_text.find(";tag=peer-tag"), 13, ";tag=caller");
    std::string cancelled = exchange(cancel_text);
    EXPECT_EQ(status_line(cancelled), "SIP/2.0 200 Ok");
    EXPECT_EQ(to_tag(cancelled), tag);
    std::string bye_text = request("BYE", "join-1", 3, "BYE");
    bye_text.replace(bye_text.find(";tag=peer-tag"), 13, ";tag=caller");
    bye_text.replace(bye_text.find("To: <sip:pbx.test>"), 18, "To: <sip:pbx.test>;tag=" + tag);
    EXPECT_EQ(status_line(exchange(bye_text)), "SIP/2.0 200 Ok");
    // The port is gone: the next BYE of the dialog finds none.
    bye_text.replace(bye_text.find("CSeq: 3"), 7, "CSeq: 4");
    bye_text.replace(bye_text.find("join-13"), 7, "join-14");
    EXPECT_EQ(status_line(exchange(bye_text)), "SIP/2.0 481 Call/Transaction Does Not Exist");
    ASSERT_TRUE(wait_log("BYE trunk=", 10));
    std::vector<std::string> invites = port_lines("INVITE");
    ASSERT_EQ(invites.size(), 2u);
    EXPECT_EQ(invites[0], invites[1]);
    EXPECT_EQ(port_lines("CANCEL").size(), 1u);
    EXPECT_EQ(port_lines("BYE").size(), 1u);
    EXPECT_TRUE(wait_log("Tagging request with existing tag", 10)) << log_text();
}

} // namespace invite_loop_daemon_test
