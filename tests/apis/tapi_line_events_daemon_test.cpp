// TAPI on a started pbx, seen from outside: a TAPI client of extension 201
// (tests/apis/tapi_peer.py) subscribes to x-tapi with Digest credentials and
// sends its actions inside the subscription; the sipp phones of 201 and 202
// take the call that MakeCall starts (201 first, then 202); the client's
// NOTIFYs carry the line events of the tagged legs. CloseCall reaches the
// requester's clients only.
//
// Rows: domain 1 "localhost" with extensions 201 (SIP password sip201), 202
// (sip202) and 203 (sip203).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/text.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"

namespace tapi_line_events_daemon_test {

const std::string head = "x-tapi application/x-tapi ";
const std::string line_3 = "Message: LINE_CALLSTATE\\r\\nLine: 3\\r\\n";
const std::string connected = head + line_3 + "Param1: LINECALLSTATE_CONNECTED\\r\\nParam2: LINECALLORIGIN_OUTBOUND\\r\\n";
const std::string disconnected =
    head + line_3 + "Param1: LINECALLSTATE_DISCONNECTED\\r\\nParam2: LINEDISCONNECTMODE_NORMAL\\r\\n";

class tapi_line_events_daemon : public daemon_test {
protected:
    std::vector<pid_t> peers;

    void SetUp() override
    {
        daemon_test::SetUp();
        copy_audio();
        write_domain_rows(dir, 1, "localhost");
        for (const char* n : {"201", "202", "203"})
            write_account_rows(dir, std::stoi(n), 1, "extensions", n, {{"password", std::string("sip") + n}});
        write_settings("<log_level>9</log_level><codec_preference>0</codec_preference>"
                       "<log_sip_dialog>true</log_sip_dialog>");
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    void TearDown() override
    {
        for (pid_t p : peers)
            stop(p);
        daemon_test::TearDown();
    }

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // The extension's phone: registered with its credentials from a port,
    // then a sipp peer with the scenario on that port.
    pid_t start_phone(const std::string& extension, const std::string& scenario, std::vector<std::string> extra)
    {
        int port = free_tcp_udp_port();
        std::string reg = folder() + "/register" + extension;
        mkdir(reg.c_str(), 0700);
        pid_t registering = sipp_start("tests/calls/scenarios/register_phone.xml", port, reg, sip_port,
                                       {"-key", "user", extension, "-au", extension, "-ap", "sip" + extension});
        int code = sipp_exit_code(registering, 30);
        EXPECT_EQ(code, 0) << slurp_file(reg + "/sipp.txt") << log_text();
        if (code != 0)
            return -1;
        std::string name = folder() + "/phone" + extension;
        mkdir(name.c_str(), 0700);
        extra.insert(extra.end(), {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
        pid_t pid = sipp_start_with(scenario, port, name, 0, extra);
        if (pid > 0)
            peers.push_back(pid);
        return pid;
    }

    // The phones of a call from 201 to 202: 201's answers, is joined and
    // hangs up after a few seconds; 202's answers until the end.
    pid_t own = 0, destination = 0;
    bool start_call_phones()
    {
        std::string voice = folder() + "/voice.pcap";
        if (!write_rtp_pcap(voice, 50, 0x55))
            return false;
        own = start_phone("201", "tests/starcodes/scenarios/uas_phone_joined_hangs_up.xml",
                          {"-key", "pcap", voice, "-timeout", "60s"});
        destination = start_phone("202", "tests/starcodes/scenarios/uas_provider_answers_until_bye.xml",
                                  {"-timeout", "60s"});
        return own > 0 && destination > 0;
    }

    // Both phones went through their scenarios.
    void expect_call_done()
    {
        EXPECT_EQ(sipp_exit_code(own, 60), 0) << sipp_messages(folder() + "/phone201") << log_text();
        EXPECT_EQ(sipp_exit_code(destination, 60), 0) << sipp_messages(folder() + "/phone202");
    }

    std::string tapi(const std::string& user, const std::string& args)
    {
        return command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) + "/tests/apis/tapi_peer.py " +
                              std::to_string(sip_port) + " " + user + " sip" + user + " " + args + " 2>&1");
    }

    // The NOTIFY lines of the output for subscription n.
    static std::vector<std::string> notified(const std::string& out, int n)
    {
        std::vector<std::string> bodies;
        std::string prefix = "notify " + std::to_string(n) + " ";
        for (const std::string& line : text_lines(out))
            if (line.rfind(prefix, 0) == 0)
                bodies.push_back(line.substr(prefix.size()));
        return bodies;
    }

    static int count(const std::vector<std::string>& lines, const std::string& line)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line;
        return n;
    }
};

TEST_F(tapi_line_events_daemon, makecall_rings_the_own_phone_then_the_destination_and_reports_the_line)
{
    ASSERT_TRUE(start_call_phones());
    // Two subscriptions: each event arrives twice, the end once for each.
    std::string out = tapi("201", "--subscriptions 2 --action 'Action: makecall\\r\\nLine: 3\\r\\nAddress: 2 0(2)\\r\\n' "
                                  "--until LINECALLSTATE_DISCONNECTED --count 2 --timeout 60");
    expect_call_done();
    std::vector<std::string> all = text_lines(out);
    ASSERT_GE(all.size(), 3u) << out;
    EXPECT_EQ(all[0], "subscribed 200") << out;
    EXPECT_EQ(all[1], "subscribed 200") << out;
    EXPECT_EQ(count(all, "answered 200"), 1) << out;
    std::vector<std::string> first = notified(out, 1), second = notified(out, 2);
    EXPECT_GE(count(first, connected), 1) << out;
    ASSERT_FALSE(first.empty()) << out;
    EXPECT_EQ(first.back(), disconnected) << out;
    EXPECT_EQ(count(first, disconnected), 1) << out;
    EXPECT_EQ(first, second) << out;
    EXPECT_TRUE(wait_log("TAPI: Click to dial to 202", 5)) << log_text();
    // 201's phone rang before 202's.
    double own_invite = sipp_first_time(sipp_messages(folder() + "/phone201"), true, "INVITE ");
    double destination_invite = sipp_first_time(sipp_messages(folder() + "/phone202"), true, "INVITE ");
    ASSERT_GT(own_invite, 0);
    EXPECT_LT(own_invite, destination_invite);
}

// Drop with the line ends the whole call at once, 202's leg too, long
// before 201's phone would hang up; a line no leg carries drops nothing.
TEST_F(tapi_line_events_daemon, drop_ends_the_call_of_the_line)
{
    ASSERT_TRUE(start_call_phones());
    std::string out = tapi("201", "--action 'Action: MakeCall\\r\\nLine: 3\\r\\nAddress: 202\\r\\n' "
                                  "--on LINECALLSTATE_CONNECTED 'Action: Drop\\r\\nLine: 4\\r\\n' "
                                  "--on LINECALLSTATE_CONNECTED 'Action: drop\\r\\nLine: 3\\r\\n' "
                                  "--until LINECALLSTATE_DISCONNECTED --timeout 30");
    EXPECT_EQ(text_lines(out).back(), "notify 1 " + disconnected) << out;
    EXPECT_EQ(count(text_lines(out), "answered 200"), 3) << out;
    // The daemon hung up on both phones: 202's scenario ends with that BYE.
    EXPECT_EQ(sipp_exit_code(destination, 30), 0) << sipp_messages(folder() + "/phone202");
    EXPECT_GT(sipp_first_time(sipp_messages(folder() + "/phone201"), true, "BYE "), 0)
        << sipp_messages(folder() + "/phone201");
}

TEST_F(tapi_line_events_daemon, without_a_line_the_call_starts_and_reports_nothing)
{
    ASSERT_TRUE(start_call_phones());
    // The client listens longer than the call lasts.
    std::string out = tapi("201", "--action 'Action: MakeCall\\r\\nAddress: sip:202\\r\\n' --timeout 20 "
                                  "--until never");
    expect_call_done();
    EXPECT_EQ(out.find("notify 1 x-tapi application/x-tapi Message: LINE_CALLSTATE"), std::string::npos) << out;
}

TEST_F(tapi_line_events_daemon, closecall_reaches_the_requesters_clients_only)
{
    // 203's client listens meanwhile, in the background.
    std::string listener = folder() + "/listener203.txt";
    std::string cmd = "/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) + "/tests/apis/tapi_peer.py " +
                      std::to_string(sip_port) + " 203 sip203 --until LINE_CLOSE --timeout 15 > " + listener +
                      " 2>&1 &";
    ASSERT_EQ(system(cmd.c_str()), 0);
    ASSERT_TRUE(wait_until([&] { return slurp_file(listener).find("subscribed 200") != std::string::npos; }, 10))
        << slurp_file(listener);
    std::string out = tapi("201", "--subscriptions 2 --action 'Action: CloseCall\\r\\nLine: 3\\r\\n' "
                                  "--until LINE_CLOSE --count 2 --timeout 10");
    std::string close = head + "Message: LINE_CLOSE\\r\\nLine: 3\\r\\n";
    EXPECT_EQ(notified(out, 1), std::vector<std::string>{close}) << out;
    EXPECT_EQ(notified(out, 2), std::vector<std::string>{close}) << out;
    // Another action word does nothing; 203's client heard nothing of 201's line.
    EXPECT_EQ(tapi("201", "--action 'Action: Dial\\r\\nLine: 3\\r\\n' --until LINE --timeout 2"),
              "subscribed 200\nanswered 200\n");
    EXPECT_TRUE(wait_until([&] { return slurp_file(listener).find("subscribed") != std::string::npos; }, 1));
    EXPECT_EQ(slurp_file(listener).find("LINE_CLOSE"), std::string::npos) << slurp_file(listener);
}

}  // namespace tapi_line_events_daemon_test
