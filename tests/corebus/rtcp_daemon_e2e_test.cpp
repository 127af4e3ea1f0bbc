// RTCP of answered legs on the running daemon, seen from outside: two legs
// to sipp callees whose media ports (even, RTCP one above) are sockets of
// the test. The first callee never sends RTP; the second asks for RTCP-XR
// (a=rtcp-xr: pkt-loss-rle and stat-summary) and gets RTP from the test once
// its first report came. tshark (decoding the ports as RTCP) reads every
// compound packet: SR then SDES with the CNAME "2001@pbx.example" and its
// zero byte, padded to whole words, nothing malformed; the first 100 ms
// after the StartDialog that starts the leg's media, the next 5 s later; no report
// block and no XR before RTP arrives; then only the XR blocks named.
#include <poll.h>

#include <string>
#include <vector>

#include "tests/common/tshark_capture.h"
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace rtcp_daemon_e2e_test {

using namespace rtp_receive_fixture;

// A callee's RTP and RTCP sockets on an even port and the one above.
struct media_pair {
    UDP rtp, rtcp;
    bool open()
    {
        for (int tries = 0; tries < 50; tries++) {
            int port = free_media_port();
            if (rtp.open(port, loopback(), false) && rtcp.open(port + 1, loopback(), false))
                return true;
            rtp.close();
            rtcp.close();
        }
        return false;
    }
};

// What tshark decodes of one datagram sent to an RTCP port.
struct seen_rtcp {
    std::string types;      // rtcp.pt, comma separated (200,202,207)
    std::string counts;     // rtcp.rc
    std::string cname;      // rtcp.sdes.text
    std::string lengths;    // rtcp.sdes.length
    std::string blocks;     // rtcp.xr.bt
    bool malformed = false;
};

std::vector<seen_rtcp> rtcp_seen(const tshark_capture& c)
{
    std::vector<seen_rtcp> out;
    for (const std::string& line :
         c.decoded_fields("rtcp", "-E aggregator=,",
                          {"frame.time_epoch", "rtcp.pt", "rtcp.rc", "rtcp.sdes.text", "rtcp.sdes.length",
                           "rtcp.xr.bt", "_ws.malformed", "_ws.expert.severity"})) {
        std::vector<std::string> f = tshark_split(line);
        f.resize(8);
        seen_rtcp s;
        s.types = f[1];
        s.counts = f[2];
        s.cname = f[3];
        s.lengths = f[4];
        s.blocks = f[5];
        // Expert notes of error level (severity 8388608) flag a packet tshark
        // could not decode as its lengths say.
        s.malformed = !f[6].empty() || f[7].find("8388608") != std::string::npos;
        out.push_back(s);
    }
    return out;
}

// One callee: sipp in a folder of its own, the test's sockets as its media,
// and what came to them.
struct rtcp_callee {
    std::string folder;
    int sip = 0;
    media_pair media;
    std::vector<std::string> reports;       // RTCP datagrams, as they came
    std::vector<double> report_times;       // their arrival, seconds of the steady clock
    double first_rtp = -1;                  // the arrival of the leg's first RTP, -1 before
    int sent = 0;                           // RTP packets the test sent to the leg

    int pbx_media_port() const
    {
        std::smatch m;
        std::string text = sipp_messages(folder);
        return std::regex_search(text, m, std::regex("m=audio ([0-9]+) ")) ? std::stoi(m[1]) : 0;
    }
};

double steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class rtcp_daemon_e2e : public media_commands_daemon_test {
protected:
    rtcp_callee plain, asking;

    void start_callee(rtcp_callee& c, const std::string& scenario, const std::string& name)
    {
        ASSERT_TRUE(c.media.open());
        c.folder = top() + "/" + name;
        mkdir(c.folder.c_str(), 0700);
        c.sip = free_tcp_udp_port();
        started.push_back(sipp_start(scenario, c.sip, c.folder, 0, {"-key", "media", std::to_string(c.media.rtp.get_port())}));
    }
    // A leg to the callee; the test reads the callee's sockets at once
    // rather than waiting for the answer on the bus, so that the times of the
    // first packets are the times they came.
    void call_callee(const rtcp_callee& c, const std::string& call_id)
    {
        std::string target = "sip:3001@127.0.0.1:" + std::to_string(c.sip);
        bus.send_command("<sns:StartDialog><CallID>" + call_id + "</CallID><URI>&lt;" + target +
                         "&gt;</URI><From>\"Alice\" &lt;sip:2001@pbx.example&gt;</From><To>&lt;" + target +
                         "&gt;</To></sns:StartDialog>");
    }
    // Reads what comes to the callee's sockets; once its first report came,
    // sends the leg PCMU every 20 ms (pass the time of the last one sent).
    static void serve(rtcp_callee& c, double now, double& last_sent)
    {
        for (UDP* u : {&c.media.rtp, &c.media.rtcp}) {
            for (;;) {
                str datagram;
                ip_adr from;
                u->receive(datagram, from);
                if (datagram.empty())
                    break;
                if (u == &c.media.rtcp) {
                    c.reports.push_back(std::string(datagram.data(), (size_t)datagram.length()));
                    c.report_times.push_back(now);
                } else if (c.first_rtp < 0)
                    c.first_rtp = now;
            }
        }
        if (c.reports.empty())
            return;
        // Paced by the clock: a loop slowed by a loaded host sends the
        // packets that came due since, not one a turn.
        if (last_sent == 0)
            last_sent = now - 0.02;
        for (int due = 0; due < 10 && now - last_sent >= 0.02; due++) {
            rtp_header h;
            h.seq = 1000 + c.sent;
            h.ts = 160u * (uint32_t)c.sent;
            h.ssrc = 0x7e570001u + (uint32_t)c.media.rtp.get_port();
            c.media.rtp.set(ip_adr(loopback(), c.pbx_media_port()));
            c.media.rtp.send(rtp_packet(h, str('\xff', 160)));
            c.sent++;
            last_sent += 0.02;
        }
        if (now - last_sent >= 0.02)
            last_sent = now;
    }
};

// The SDES item of the CNAME with its zero byte, then the zero byte that
// ends the chunk's items.
const std::string cname_item = std::string("\x01\x11") + "2001@pbx.example" + std::string(2, '\0');

TEST_F(rtcp_daemon_e2e, reports_start_100_ms_into_the_media_then_every_5_s_with_xr_only_when_asked)
{
    start_callee(plain, "tests/corebus/scenarios/media_bridge_uas.xml", "plain");
    start_callee(asking, "tests/corebus/scenarios/uas_rtcp_xr.xml", "asking");
    ASSERT_FALSE(HasFatalFailure());
    tshark_capture plain_capture, asking_capture;
    ASSERT_TRUE(plain_capture.start(top(), "plain", plain.media.rtcp.get_port())) << slurp_file(plain_capture.log);
    ASSERT_TRUE(asking_capture.start(top(), "asking", asking.media.rtcp.get_port())) << slurp_file(asking_capture.log);
    // An outgoing leg's media starts with its StartDialog.
    double started_at = steady_seconds();
    call_callee(plain, "rtcp-plain");
    call_callee(asking, "rtcp-asking");

    double end = started_at + 12, plain_sent = 0, asking_sent = 0;
    while (steady_seconds() < end && (plain.reports.size() < 2 || asking.reports.size() < 2)) {
        pollfd fds[4] = {{plain.media.rtp.fd(), POLLIN, 0}, {plain.media.rtcp.fd(), POLLIN, 0},
                         {asking.media.rtp.fd(), POLLIN, 0}, {asking.media.rtcp.fd(), POLLIN, 0}};
        poll(fds, 4, 5);
        double now = steady_seconds();
        serve(plain, now, plain_sent);
        serve(asking, now, asking_sent);
    }
    plain_capture.stop();
    asking_capture.stop();

    for (rtcp_callee* c : {&plain, &asking}) {
        SCOPED_TRACE(c->folder);
        ASSERT_GE(c->reports.size(), 2u) << log_text();
        ASSERT_GE(c->first_rtp, 0) << "the leg sent no RTP";
        EXPECT_GE(c->report_times[0] - started_at, 0.1);
        EXPECT_LT(c->report_times[0] - started_at, 0.6) << "first RTP at " << c->first_rtp - started_at;
        EXPECT_NEAR(c->report_times[1] - c->report_times[0], 5.0, 0.5);
        for (const std::string& r : c->reports) {
            EXPECT_EQ(r.size() % 4, 0u);
            EXPECT_NE(r.find(cname_item), std::string::npos);
        }
        EXPECT_GT(c->sent, 100);
    }

    std::vector<seen_rtcp> p = rtcp_seen(plain_capture), a = rtcp_seen(asking_capture);
    ASSERT_GE(p.size(), 2u) << slurp_file(plain_capture.log);
    ASSERT_GE(a.size(), 2u) << slurp_file(asking_capture.log);
    for (const std::vector<seen_rtcp>* seen : {&p, &a})
        for (const seen_rtcp& s : *seen) {
            EXPECT_FALSE(s.malformed) << s.types;
            EXPECT_EQ(s.cname, "2001@pbx.example");
            EXPECT_EQ(s.lengths, "17") << "the CNAME's length counts its zero byte";
        }
    // Before any RTP came: a sender report without a report block, and its
    // CNAME; no XR, asked for or not.
    for (const seen_rtcp& first : {p[0], a[0]}) {
        EXPECT_EQ(first.types, "200,202");
        EXPECT_EQ(first.counts, "0");
        EXPECT_EQ(first.blocks, "");
    }
    // Once RTP came: one report block; XR only to the callee that asked,
    // with only the blocks it named (loss run-lengths, statistics summary).
    EXPECT_EQ(p[1].types, "200,202");
    EXPECT_EQ(p[1].counts, "1");
    EXPECT_EQ(a[1].types, "200,202,207");
    EXPECT_EQ(a[1].counts, "1");
    EXPECT_EQ(a[1].blocks, "1,6");
}

}  // namespace rtcp_daemon_e2e_test
