// The receive filter of the running daemon, seen from a SIP peer on loopback:
// keep-alive answers, short datagrams dropped without a trace, received and
// rport stamped on the Via of the answer (and the answer sent to the rport),
// the stored final answer repeated until acknowledged or asked again, and
// torture messages that leave the daemon answering.
#include <dirent.h>

#include <algorithm>

#include "router_daemon_util.h"
#include "sip_test_util.h"

namespace receive_filter_daemon_test {

using namespace router_daemon_util;
using receive_filter_daemon = router_daemon;

// The status tells who answered: 200 Keep Alive comes from the filter, while 404 Not Available
// shows that the request went on to the router. The same NOTIFY therefore stands in the table
// twice, as ka-1 over UDP and as ka-5 over TCP, with different outcomes.
TEST_F(receive_filter_daemon, keep_alives_get_200_keep_alive_and_a_notify_over_tcp_goes_on_to_the_router)
{
    struct keep_alive_case {
        const char* label;
        bool over_tcp;
        std::string message;
        const char* status;
    } cases[] = {
        {"NOTIFY Event: keep-alive over UDP", false, request("NOTIFY", "ka-1", 1, "NOTIFY", "Event: keep-alive\r\n"),
         "SIP/2.0 200 Keep Alive"},
        {"compact Event, other letter case", false, request("NOTIFY", "ka-2", 1, "NOTIFY", "o: Keep-Alive\r\n"),
         "SIP/2.0 200 Keep Alive"},
        {"PING over UDP", false, request("PING", "ka-3", 1, "PING"), "SIP/2.0 200 Keep Alive"},
        {"PING over TCP", true, request("PING", "ka-4", 1, "PING"), "SIP/2.0 200 Keep Alive"},
        {"keep-alive NOTIFY over TCP is a request like any", true,
         request("NOTIFY", "ka-5", 1, "NOTIFY", "Event: keep-alive\r\n"), "SIP/2.0 404 Not Available"},
        {"another Event over UDP", false, request("NOTIFY", "ka-6", 1, "NOTIFY", "Event: dialog\r\n"),
         "SIP/2.0 404 Not Available"},
    };
    for (const keep_alive_case& c : cases) {
        std::string answer;
        if (c.over_tcp) {
            // A TCP case gets a connection of its own, whereas the UDP cases share one socket and
            // rely on each answer being read before the next request goes out.
            int s = loopback_tcp_connect(sip_port);
            send_all(s, c.message);
            answer = tcp_receive_message(s);
            close(s);
        } else {
            udp_send(udp, sip_port, c.message);
            answer = udp_receive(udp);
        }
        EXPECT_EQ(status_line(answer), c.status) << c.label;
        // Ties the answer to this case: an answer left over from an earlier one on the shared
        // socket would carry another Call-ID.
        EXPECT_EQ(header(answer, "Call-ID"), header(c.message, "Call-ID")) << c.label;
    }
}

TEST_F(receive_filter_daemon, datagrams_of_four_bytes_leave_no_log_line_five_do)
{
    udp_send(udp, sip_port, "QZXJ");
    udp_send(udp, sip_port, "QZXJK");
    // Serves as a fence: it is sent after both short datagrams, so once it is answered and logged,
    // the log is taken to hold whatever they left there.
    udp_send(udp, sip_port, request("OPTIONS", "after-short", 1, "OPTIONS"));
    ASSERT_EQ(status_line(udp_receive(udp)), "SIP/2.0 200 Ok");
    ASSERT_TRUE(wait_log("after-short", 10));
    // The log shows unusable datagrams in hex.
    std::string log = log_text();
    EXPECT_NE(log.find("515a584a4b"), std::string::npos) << log;
    EXPECT_EQ(log.find("QZXJ"), std::string::npos) << log;
    size_t n = 0;
    // The hex of the four bytes is also the start of the hex of the five, so the logged QZXJK
    // accounts for one hit. A second hit would mean that QZXJ was logged too.
    for (size_t at = log.find("515a584a"); at != std::string::npos; at = log.find("515a584a", at + 1))
        n++;
    EXPECT_EQ(n, 1u) << log;
}

TEST_F(receive_filter_daemon, answer_goes_to_the_source_port_with_received_and_rport_on_the_via)
{
    std::string port = std::to_string(udp_port);
    struct via_case {
        std::string via;
        std::string answered_via;
    } cases[] = {
        {"SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-v1;rport",
         "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-v1;rport=" + port + ";received=127.0.0.1"},
        {"SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-v2",
         "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-v2;rport=" + port + ";received=127.0.0.1"},
        {"SIP/2.0/UDP 127.0.0.1:" + port + ";rport;branch=z9hG4bK-v3",
         "SIP/2.0/UDP 127.0.0.1:" + port + ";rport=" + port + ";branch=z9hG4bK-v3"},
        // Our own address and no rport: nothing due.
        {"SIP/2.0/UDP 127.0.0.1:" + port + ";branch=z9hG4bK-v4", "SIP/2.0/UDP 127.0.0.1:" + port + ";branch=z9hG4bK-v4"},
    };
    int i = 0;
    for (const via_case& c : cases) {
        std::string call_id = "via-" + std::to_string(i++);
        std::string text = "OPTIONS sip:pbx.test SIP/2.0\r\nVia: " + c.via +
                           "\r\nFrom: <sip:peer@10.0.0.5>;tag=t\r\nTo: <sip:pbx.test>\r\nCall-ID: " + call_id +
                           "\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
        udp_send(udp, sip_port, text);
        std::string answer = udp_receive(udp);
        EXPECT_EQ(status_line(answer), "SIP/2.0 200 Ok") << c.via;
        EXPECT_EQ(header(answer, "Via"), c.answered_via) << c.via;
        EXPECT_EQ(header(answer, "Call-ID"), call_id);
    }
}

TEST_F(receive_filter_daemon, final_answer_to_an_invite_repeats_until_the_ack)
{
    udp_send(udp, sip_port, request("INVITE", "invite-1", 1, "INVITE", "Contact: <sip:peer@127.0.0.1>\r\n"));
    std::string first = udp_receive(udp);
    ASSERT_EQ(status_line(first), "SIP/2.0 501 Not Supported");
    // Without an ACK the same answer comes again (RFC 3261 17.2.1).
    int repeats = 0;
    // Stops early at a different message or at silence, which reads as an empty string, so the
    // count below falls short of 2.
    for (; repeats < 2; repeats++) {
        std::string again = udp_receive(udp);
        if (again != first)
            break;
    }
    EXPECT_EQ(repeats, 2);
    udp_send(udp, sip_port, request("ACK", "invite-1", 1, "ACK"));
    // What may still be on its way is a repetition; then nothing more.
    std::string after;
    int late = 0;
    // Ends when a receive comes back empty. If the ACK did not stop the repetitions, three would
    // be counted and a fourth would leave the text non-empty, failing both checks below.
    while (!(after = udp_receive(udp)).empty() && late < 3)
        late += after == first;
    EXPECT_TRUE(after.empty()) << after;
    EXPECT_LE(late, 1);
}

TEST_F(receive_filter_daemon, repeated_request_gets_the_stored_answer_again)
{
    // A challenge carries a fresh nonce each time it is made: the same nonce
    // again shows the stored answer, not a second one.
    std::string reg = request("REGISTER", "repeat-1", 7, "REGISTER", "Contact: <sip:alice@127.0.0.1>\r\n");
    // The 18 characters replaced are exactly the To line's text up to its closing bracket. The
    // edit is made once, before the first send, so both sends carry identical bytes.
    reg.replace(reg.find("To: <sip:pbx.test>"), 18, "To: <sip:alice@pbx.test>");
    udp_send(udp, sip_port, reg);
    std::string first = udp_receive(udp);
    ASSERT_EQ(status_line(first), "SIP/2.0 401 Authentication Required") << first;
    udp_send(udp, sip_port, reg);
    std::string second = udp_receive(udp);
    EXPECT_EQ(header(second, "WWW-Authenticate"), header(first, "WWW-Authenticate"));
    // Without this, two answers that both lack the header would compare as equal and pass.
    EXPECT_FALSE(header(first, "WWW-Authenticate").empty());
}

std::vector<std::string> torture_paths()
{
    std::vector<std::string> out;
    for (const char* kind : {"valid", "invalid"}) {
        std::string dir = sip_test_path(std::string("torture/") + kind);
        DIR* d = opendir(dir.c_str());
        // A folder that cannot be opened yields no entries instead of a crash; the caller's
        // minimum count catches that.
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name).find(".sip") != std::string::npos)
                out.push_back(dir + "/" + e->d_name);
        if (d)
            closedir(d);
    }
    // readdir gives no defined order; sorting makes every run send the messages in the same
    // sequence.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(receive_filter_daemon, torture_messages_over_udp_and_tcp_leave_it_answering)
{
    std::vector<std::string> paths = torture_paths();
    ASSERT_GT(paths.size(), 10u);
    for (const std::string& path : paths) {
        std::string text = slurp_file(path);
        udp_send(udp, sip_port, text);
        int s = loopback_tcp_connect(sip_port);
        // The connection is closed without reading, so the daemon may find the peer gone when it
        // answers.
        send_all(s, text);
        close(s);
    }
    // Answers to the torture messages may be on their way: skip to ours.
    udp_send(udp, sip_port, request("OPTIONS", "after-torture", 1, "OPTIONS"));
    std::string answer = udp_receive(udp);
    // Bounded at 200 further receives, and silence ends it sooner; in either case the status check
    // below then fails instead of the test hanging.
    for (int i = 0; i < 200 && !answer.empty() && header(answer, "Call-ID") != "after-torture"; i++)
        answer = udp_receive(udp);
    EXPECT_EQ(status_line(answer), "SIP/2.0 200 Ok");
    for (pid_t p : started)
        EXPECT_TRUE(running(p)) << err();
}

} // namespace receive_filter_daemon_test
