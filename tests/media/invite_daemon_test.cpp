// An incoming call through the whole daemon: sipp calls pbx_test_bus, whose
// rules answer the policy question and ring the leg (SetDialogState 180),
// and the test plays the rest of the application on the bus socket. What the
// caller got is read from sipp's own message trace: one 100 Trying, the
// capability headers on the ringing and the answer, the answer's codecs, no
// repeat of the 200 once acknowledged, the BYE answered; reliable
// provisional responses counted within the INVITE; a ringing leg refused.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/net/peer_process.h"

namespace invite_daemon_test {

const char* const ring_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>180</StateCode>"
    "<StateReason>Ringing</StateReason><Ring180>false</Ring180></sns:SetDialogState>\n";

std::string envelope(const std::string& command)
{
    return "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body>" + command + "</env:Body></env:Envelope>\n";
}

// The messages sipp received, from its message trace.
std::vector<std::string> received_messages(const std::string& trace)
{
    std::vector<std::string> out;
    const std::string mark = "message received";
    size_t at = trace.find(mark);
    while (at != std::string::npos) {
        size_t start = trace.find("\n\n", at);
        size_t next = trace.find("----------------------------------------------", at);
        if (start == std::string::npos)
            break;
        out.push_back(trace.substr(start + 2, next == std::string::npos ? std::string::npos : next - start - 2));
        at = trace.find(mark, start);
    }
    return out;
}

std::string first_line(const std::string& message)
{
    return message.substr(0, message.find_first_of("\r\n"));
}

// The value of the header's first line, "" when absent.
std::string header_of(const std::string& message, const std::string& name)
{
    std::smatch m;
    if (std::regex_search(message, m, std::regex("(^|\n)" + name + ": ([^\r\n]*)", std::regex::icase)))
        return m[2];
    return "";
}

class invite_daemon : public daemon_test {
protected:
    int bus_port = 0;
    int bus = -1;
    std::string bus_buffer;
    int sipp_port = 0;

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        sipp_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level><codec_preference>18 0</codec_preference>"
                       "<allow_empty_passwords>true</allow_empty_passwords>");
        write_text_file(dir + "/test-bus-rules.txt", ring_rule);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20));
        bus = loopback_tcp_connect(bus_port);
        ASSERT_GE(bus, 0);
        ASSERT_TRUE(wait_connect("127.0.0.1", sip_port, 20));
    }
    void TearDown() override
    {
        if (bus >= 0)
            close(bus);
        daemon_test::TearDown();
    }

    // The next event line of the bus that holds the text; "" after seconds.
    std::string wait_event(const std::string& text, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            size_t end;
            while ((end = bus_buffer.find('\n')) != std::string::npos) {
                std::string line = bus_buffer.substr(0, end);
                bus_buffer.erase(0, end + 1);
                if (line.find(text) != std::string::npos)
                    return line;
            }
            pollfd p = {bus, POLLIN, 0};
            char chunk[4096];
            ssize_t n;
            if (poll(&p, 1, 100) == 1 && (n = recv(bus, chunk, sizeof chunk, 0)) > 0)
                bus_buffer.append(chunk, (size_t)n);
        }
        return "";
    }
    static std::string call_id_of(const std::string& event)
    {
        std::smatch m;
        return std::regex_search(event, m, std::regex("<Call-ID>([0-9]+)</Call-ID>")) ? std::string(m[1]) : "";
    }
    void set_state(const std::string& slot, int code, const std::string& reason)
    {
        send_all(bus, envelope("<sns:SetDialogState><CallID>" + slot + "</CallID><StateCode>" + std::to_string(code) +
                               "</StateCode><StateReason>" + reason + "</StateReason></sns:SetDialogState>"));
    }

    // Starts sipp on the scenario against the daemon; its trace goes to
    // <dir>/../<name>.trace.
    void start_sipp(peer_process& sipp, const std::string& scenario)
    {
        std::string out = dir + "/../" + scenario;
        std::string command = "exec sipp -sf " + std::string(PBX_SOURCE_DIR) + "/tests/media/scenarios/" + scenario +
                              ".xml -m 1 -l 1 -nostdin -i 127.0.0.1 -p " + std::to_string(sipp_port) +
                              " -timeout 30 -timeout_error -trace_msg -message_file " + out + ".trace" +
                              " -trace_err -error_file " + out + ".errors 127.0.0.1:" + std::to_string(sip_port) +
                              " > " + out + ".screen 2>&1";
        ASSERT_TRUE(sipp.start({"/bin/sh", "-c", command}));
    }
    // sipp's exit code (0: its scenario passed), -1 when it did not end in time.
    static int sipp_result(peer_process& sipp, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            int status = 0;
            if (waitpid(sipp.pid, &status, WNOHANG) == sipp.pid) {
                sipp.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(100 * 1000);
        }
        return -1;
    }
    // sipp calls on the scenario; the slot of the leg once its state is asked
    // (the rule has rung it by then), "" when it is not.
    std::string call_until_state_asked(peer_process& sipp, const std::string& scenario)
    {
        start_sipp(sipp, scenario);
        std::string asked = wait_event("GetDialogState", 20);
        EXPECT_NE(asked, "") << log_text();
        return call_id_of(asked);
    }
    std::string sipp_file(const std::string& scenario, const char* suffix) const
    {
        return slurp_file(dir + "/../" + scenario + suffix);
    }
};

TEST_F(invite_daemon, an_answered_call_carries_the_agreed_codecs_and_ends_with_bye)
{
    peer_process sipp;
    std::string slot = call_until_state_asked(sipp, "uac_answered_call");
    ASSERT_NE(slot, "");
    set_state(slot, 200, "Ok");
    ASSERT_EQ(sipp_result(sipp, 30), 0) << sipp_file("uac_answered_call", ".errors") << log_text();
    EXPECT_NE(wait_event("<sns:DialogHangup><Call-ID>" + slot + "</Call-ID><Reason>bye</Reason>", 10), "");

    std::vector<std::string> got = received_messages(sipp_file("uac_answered_call", ".trace"));
    std::vector<std::string> lines;
    for (const std::string& m : got)
        lines.push_back(first_line(m));
    EXPECT_EQ(lines, (std::vector<std::string>{"SIP/2.0 100 Trying", "SIP/2.0 180 Ringing", "SIP/2.0 200 Ok",
                                               "SIP/2.0 200 Ok"}))
        << "one 100, no repeat of the acknowledged 200, then the BYE's 200";
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(header_of(got[3], "CSeq"), "2 BYE");
    for (int i : {1, 2}) {
        SCOPED_TRACE(lines[i]);
        const std::string& m = got[i];
        EXPECT_NE(header_of(m, "Supported"), "");
        EXPECT_NE(header_of(m, "Allow"), "");
        EXPECT_NE(header_of(m, "Allow-Events"), "");
        EXPECT_NE(header_of(m, "User-Agent"), "");
        EXPECT_EQ(header_of(m, "Content-Type"), "application/sdp");
        EXPECT_TRUE(std::regex_search(m, std::regex("\nm=audio [0-9]+ RTP/AVP 18 0 101\r?\n"))) << m;
        EXPECT_NE(m.find("a=fmtp:18 annexb=no"), std::string::npos) << m;
        EXPECT_NE(m.find("a=fmtp:101 0-16"), std::string::npos) << m;
        EXPECT_NE(m.find("a=sendrecv"), std::string::npos) << m;
    }
}

TEST_F(invite_daemon, reliable_provisional_responses_count_up_and_a_refusal_ends_the_ringing_leg)
{
    peer_process sipp;
    std::string slot = call_until_state_asked(sipp, "uac_reliable_ringing");
    ASSERT_NE(slot, "");
    set_state(slot, 183, "Session Progress");
    set_state(slot, 480, "Temporarily Unavailable");
    ASSERT_EQ(sipp_result(sipp, 30), 0) << sipp_file("uac_reliable_ringing", ".errors") << log_text();
    EXPECT_NE(wait_event("<sns:DialogHangup><Call-ID>" + slot + "</Call-ID>", 10), "");

    std::vector<std::string> got = received_messages(sipp_file("uac_reliable_ringing", ".trace"));
    ASSERT_GE(got.size(), 4u);
    const struct {
        const char* line;
        const char* require;
        const char* rseq;
    } expected[] = {
        {"SIP/2.0 100 Trying", "", ""},
        {"SIP/2.0 180 Ringing", "100rel", "1"},
        {"SIP/2.0 183 Session Progress", "100rel", "2"},
        {"SIP/2.0 480 Temporarily Unavailable", "", ""},
    };
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(first_line(got[i]), expected[i].line);
        EXPECT_EQ(header_of(got[i], "Require"), expected[i].require);
        EXPECT_EQ(header_of(got[i], "RSeq"), expected[i].rseq);
    }
}

} // namespace invite_daemon_test
