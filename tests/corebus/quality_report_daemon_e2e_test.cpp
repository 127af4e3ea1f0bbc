// The voice-quality report of a leg as the application gets it from the
// running daemon: a leg to a sipp callee, whose From has a display name with
// "<" and "&", gets RTP from the test and is hung up by SetDialogState; the
// DialogHangup on the bus carries the report with its lines in order, the
// session description of a 20-ms PCMU stream, timestamps in UTC although the
// daemon runs with TZ set to another zone, and the display name escaped.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/corebus/media_commands_daemon_fixture.h"

namespace quality_report_daemon_e2e_test {

using namespace rtp_receive_fixture;

const char* callee_scenario = "tests/corebus/scenarios/media_bridge_uas.xml";

// The hour "YYYY-MM-DDTHH" in UTC.
std::string utc_hour(time_t t)
{
    char text[32];
    tm parts;
    gmtime_r(&t, &parts);
    strftime(text, sizeof text, "%Y-%m-%dT%H", &parts);
    return text;
}

class quality_report_daemon_e2e : public media_commands_daemon_test {
protected:
    void SetUp() override
    {
        // New York is never UTC: a local time would show in the hour.
        const char* old = getenv("TZ");
        std::string saved = old ? old : "";
        setenv("TZ", "America/New_York", 1);
        media_commands_daemon_test::SetUp();
        if (old)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
    }
};

TEST_F(quality_report_daemon_e2e, dialog_hangup_carries_the_report_in_utc_with_the_display_name_escaped)
{
    media_callee& callee = add_callee(callee_scenario, "vq");
    std::string target = "sip:3001@127.0.0.1:" + std::to_string(callee.sip);
    time_t before = time(nullptr);
    bus.send_command("<sns:StartDialog><CallID>vq-leg</CallID><URI>&lt;" + target +
                     "&gt;</URI><From>\"A&lt;&amp;B\" &lt;sip:2001@pbx.example&gt;</From><To>&lt;" + target +
                     "&gt;</To></sns:StartDialog>");
    std::string update = bus.wait_for("<sns:UpdateCID><Old>vq-leg</Old>", 20);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(update, m, std::regex("<New>([0-9]+)</New>"))) << update << log_text();
    std::string slot = m[1];
    std::string answered;
    for (int i = 0; i < 100 && answered.empty(); i++) {
        for (const std::string& l : bus.lines_with("<sns:DialogResponse><Call-ID>" + slot + "</Call-ID>"))
            if (l.find("<Code>200</Code>") != std::string::npos)
                answered = l;
        bus.read_for(100);
    }
    ASSERT_FALSE(answered.empty()) << log_text() << callee.messages();

    // A second of PCMU from the callee, so the leg has a stream to report on.
    int pbx_port = callee.pbx_media_port();
    ASSERT_GT(pbx_port, 0);
    callee.media.set(ip_adr(loopback(), pbx_port));
    for (int i = 0; i < 50; i++) {
        rtp_header h;
        h.seq = 500 + i;
        h.ts = 160u * (uint32_t)i;
        h.ssrc = 0x5eed0042u;
        callee.media.send(rtp_packet(h, str('\x55', 160)));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bus.send_command("<sns:SetDialogState>" + leg(slot) +
                     "<StateCode>487</StateCode><StateReason>Gone</StateReason></sns:SetDialogState>");
    std::string hangup = bus.wait_for("<sns:DialogHangup><Call-ID>" + slot + "</Call-ID>", 20);
    time_t after = time(nullptr);
    ASSERT_FALSE(hangup.empty()) << log_text();

    size_t at = hangup.find("<Report>"), end = hangup.find("</Report>");
    ASSERT_NE(at, std::string::npos) << hangup;
    ASSERT_NE(end, std::string::npos) << hangup;
    std::string report = hangup.substr(at + 8, end - at - 8);
    // The bus line writes CR and LF as \r and \n.
    std::vector<std::string> lines;
    for (size_t from = 0, next; from < report.size(); from = next + 4) {
        next = report.find("\\r\\n", from);
        if (next == std::string::npos)
            next = report.size();
        lines.push_back(report.substr(from, next - from));
    }
    std::vector<std::string> names;
    for (const std::string& l : lines)
        names.push_back(l.substr(0, l.find(':') + 1));
    std::vector<std::string> order = {"VQSessionReport:", "LocalMetrics:", "Timestamps:", "CallID:", "FromID:",
                                      "ToID:", "SessionDesc:", "LocalAddr:", "RemoteAddr:"};
    ASSERT_GE(names.size(), order.size()) << report;
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + (long)order.size()), order) << report;
    EXPECT_EQ(lines[0], "VQSessionReport: CallTerm");
    EXPECT_EQ(lines[6], "SessionDesc:PT=0 PD=pcmu SR=8000 FD=20 FO=160 FPP=1 PPS=50 PLC=3");

    ASSERT_TRUE(std::regex_match(lines[2], m,
                                 std::regex("Timestamps:START=([0-9-]+T[0-9]{2}):[0-9]{2}:[0-9]{2}Z "
                                            "STOP=([0-9-]+T[0-9]{2}):[0-9]{2}:[0-9]{2}Z")))
        << lines[2];
    for (std::string hour : {std::string(m[1]), std::string(m[2])})
        EXPECT_TRUE(hour == utc_hour(before) || hour == utc_hour(after)) << lines[2];

    // The display name (and its quotes) reaches the application as XML text.
    EXPECT_NE(report.find("ToID:&quot;A&lt;&amp;B&quot; &lt;sip:2001@pbx.example&gt;;tag="), std::string::npos) << report;
    EXPECT_EQ(report.find("A<&B"), std::string::npos) << report;
}

}  // namespace quality_report_daemon_e2e_test
