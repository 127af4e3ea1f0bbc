// From outside, what ACD queue 500 tells others about a call: 41 (display
// name `A<&>`) calls, waits, agent 201 answers and 41 hangs up. The queue's
// application (a python3 http.server recorder) gets three POSTs with
// "SOAPAction: IvrInput" and "Content-Type: text/xml", each accepted by
// xmllint: State "waiting"; "connected" with Extension and no Agent;
// "terminated" with Agent 201 and Reason "normal", the caller's From escaped
// in each. The second answer is a 500, which changes nothing in the call;
// nor does an application that is away (reported as code 0).
// 201 gets the queue's connect mail (in the spool): the subject names the
// queue and the caller, the text is plain and Base64. A call to queue 501,
// closed by night service, is reported once, with an empty State and the
// Reason "redirected"; one that waited too long in queue 502 twice, the
// second time with the Reason "rw". When a later stage's agent answers,
// the reports name that agent, not the first one rung.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/email_record.h"
#include "tests/common/rtp_pcap.h"
#include "tests/net/peer_process.h"

namespace acd_reports_daemon_test {

struct posted_report {
    std::string path, action, content_type, body_file;
};

class acd_reports_daemon : public hunt_daemon_test {
protected:
    std::unique_ptr<peer_process> server;

    // The queue's `soap_welcome`: the recorder answering 200, 500, 200.
    virtual std::string application_url()
    {
        server = std::make_unique<peer_process>();
        EXPECT_TRUE(server->start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/ivr/ivr_output_server.py",
                                   folder(), "200,0,none", "500,0,none", "200,0,none"}));
        std::string first = server->read_line(10000);
        EXPECT_EQ(first.rfind("PORT ", 0), 0u) << first;
        return "http://127.0.0.1:" + first.substr(first.size() > 5 ? 5 : first.size()) + "/acd";
    }
    virtual std::string connect_text() const { return "Call for {ssi variable name} from {ssi variable from}"; }

    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><email_from>pbx@localhost</email_from>"
               "<email_global>true</email_global><web_client_delay>3</web_client_delay>";
    }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        std::string url = application_url();
        // The call's From shows the caller's name as the account gives it.
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}, {"first_name", "A<&>"}});
        write_account_rows(dir, 201, 1, "extensions", "201",
                           {{"mb_enable", "false"}, {"email_address", "agent201@localhost"}});
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201"}, {"soap_welcome", url}, {"ecf", "true"}, {"display", "Sales"},
                            {"ecc", connect_text()}});
        // Queue 501 is closed: night service sends its calls to 201.
        write_account_rows(dir, 501, 1, "acds", "501",
                           {{"agents", "202"}, {"flag", "#t"}, {"night", "201"}, {"soap_welcome", url}});
        // In queue 502 nobody answers (202 has no phone); after three
        // seconds the caller goes on to 201.
        write_account_rows(dir, 502, 1, "acds", "502",
                           {{"agents", "202"}, {"wait_time", "3"}, {"wait_dest", "201"}, {"soap_welcome", url}});
        // Queue 503 rings 202 first and 201 three seconds later.
        write_account_rows(dir, 503, 1, "acds", "503",
                           {{"agents", "202 201"}, {"all_agents", "202 201"}, {"algorithm", "list"},
                            {"speed_limit", "1"}, {"delay", "3"}, {"soap_welcome", url}});
    }

    // The POSTs the recorder took, waiting up to seconds for n.
    std::vector<posted_report> reports(size_t n, int seconds)
    {
        std::vector<posted_report> out;
        while (out.size() < n) {
            std::string line = server->read_line(seconds * 1000);
            if (line.empty())
                break;
            if (line.rfind("POST ", 0) != 0)
                continue;
            std::vector<std::string> f;
            for (size_t at = 5, end; at <= line.size(); at = end + 1) {
                end = line.find(' ', at);
                if (end == std::string::npos)
                    end = line.size();
                f.push_back(line.substr(at, end - at));
            }
            if (f.size() == 4)
                out.push_back({f[0], f[1], f[2], f[3]});
        }
        return out;
    }

    static std::string unescaped(std::string text)
    {
        const char* const entities[][2] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
                                           {"&amp;", "&"}};
        for (const auto& e : entities)
            for (size_t at = text.find(e[0]); at != std::string::npos; at = text.find(e[0], at + 1))
                text.replace(at, strlen(e[0]), e[1]);
        return text;
    }

    static std::string element(const std::string& body, const std::string& name)
    {
        size_t open = body.find("<" + name + ">");
        size_t close = body.find("</" + name + ">");
        if (open == std::string::npos || close == std::string::npos)
            return "<absent>";
        return body.substr(open + name.size() + 2, close - open - name.size() - 2);
    }

    // 201 answers 41's call (to the queue) after two seconds; 41 hangs up
    // six seconds after its call was answered. Both sipp runs end well.
    void answered_call(const std::string& queue = "500")
    {
        std::string agent_pcap = folder() + "/agent.pcap";
        ASSERT_TRUE(write_rtp_pcap(agent_pcap, 150, 0xc2));
        std::string phone_folder;
        pid_t phone = start_member(201, "tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                                   {"-key", "pcap", agent_pcap, "-mi", "127.0.0.1", "-mp",
                                    std::to_string(free_media_port()), "-d", "2000"});
        ASSERT_GT(phone, 0);
        std::string caller_folder;
        pid_t caller =
            start_queue_caller("uac_queue_caller_listening.xml", "caller", "41", "A<&>", queue, 6000, caller_folder);
        ASSERT_GT(caller, 0);
        EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
        EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    }

    // The one mail in the spool (up to 10 s).
    std::vector<spooled_mail> wait_mails() const
    {
        std::vector<spooled_mail> mails;
        for (int i = 0; i < 40 && mails.empty(); i++, usleep(250000))
            mails = spooled_mails(dir);
        return mails;
    }
};

TEST_F(acd_reports_daemon, a_call_answered_by_an_agent_is_reported_three_times_and_mailed_to_the_agent)
{
    answered_call();
    std::vector<posted_report> posted = reports(3, 15);
    ASSERT_EQ(posted.size(), 3u) << log_text();
    const struct {
        const char* state;
        const char* extension;
        const char* agent;
        const char* reason;
    } expected[] = {{"waiting", "<absent>", "<absent>", "<absent>"},
                    {"connected", "201@localhost", "<absent>", "<absent>"},
                    {"terminated", "201@localhost", "201", "normal"}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(expected[i].state);
        EXPECT_EQ(posted[i].path, "/acd");
        EXPECT_EQ(posted[i].action, "IvrInput");
        EXPECT_EQ(posted[i].content_type, "text/xml");
        std::string check = command_output("xmllint --noout '" + posted[i].body_file + "' 2>&1; echo rc=$?");
        EXPECT_EQ(check, "rc=0\n") << check;
        std::string body = slurp_file(posted[i].body_file);
        std::string report = element(body, "sns:ACDWelcome");
        EXPECT_EQ(report.rfind("<Queue>sip:500@localhost</Queue><Element><CallID>", 0), 0u) << body;
        EXPECT_NE(element(report, "From").find("A&lt;&amp;&gt;"), std::string::npos) << body;
        EXPECT_NE(element(report, "From").find("&lt;sip:41@localhost&gt;"), std::string::npos) << body;
        EXPECT_EQ(element(report, "To"), "&lt;sip:500@localhost&gt;") << body;
        EXPECT_EQ(element(report, "State"), expected[i].state) << body;
        EXPECT_EQ(element(report, "Extension"), expected[i].extension) << body;
        EXPECT_EQ(element(report, "Agent"), expected[i].agent) << body;
        EXPECT_EQ(element(report, "Reason"), expected[i].reason) << body;
    }
    EXPECT_TRUE(wait_log_count("ACD: Received http code 200", 2, 10)) << log_text();
    EXPECT_TRUE(wait_log_count("ACD: Received http code 500", 1, 10)) << log_text();

    std::vector<spooled_mail> mails = wait_mails();
    ASSERT_EQ(mails.size(), 1u) << log_text();
    EXPECT_EQ(mails[0].to.find("agent201@localhost") != std::string::npos, true) << mails[0].to;
    // The caller's From as the reports carried it, unescaped.
    std::string from = unescaped(element(slurp_file(posted[0].body_file), "From"));
    EXPECT_NE(from.find("A<&>"), std::string::npos) << from;
    EXPECT_EQ(mails[0].subject, "Sales: " + from);
    EXPECT_EQ(mails[0].content_type.rfind("text/plain", 0), 0u) << mails[0].content_type;
    EXPECT_EQ(mails[0].transfer_encoding, "base64");
    EXPECT_EQ(spooled_mail_page(mails[0]), "Call for Sales from " + from);
}

// Queue 503 rings 202 (which never answers) and, a stage later, 201, which
// answers: the reports name the agent that answered, not the first one
// rung, as the call's Extension (its `ia`) once connected and as its Agent
// (its `i3`) when the call ends; 202 gets the CANCEL.
TEST_F(acd_reports_daemon, the_agent_that_answers_in_a_later_stage_is_the_one_reported)
{
    std::string ringing_folder, phone_folder;
    pid_t ringing = start_member(202, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", ringing_folder);
    ASSERT_GT(ringing, 0);
    std::string agent_pcap = folder() + "/agent.pcap";
    ASSERT_TRUE(write_rtp_pcap(agent_pcap, 150, 0xc2));
    pid_t phone = start_member(201, "tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                               {"-key", "pcap", agent_pcap, "-mi", "127.0.0.1", "-mp",
                                std::to_string(free_media_port()), "-d", "1000"});
    ASSERT_GT(phone, 0);
    std::string caller_folder;
    pid_t caller =
        start_queue_caller("uac_queue_caller_listening.xml", "caller", "41", "41", "503", 12000, caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(ringing, 40), 0) << slurp_file(ringing_folder + "/sipp.txt") << log_text();
    std::string first = sipp_messages(ringing_folder);
    EXPECT_EQ(count_requests(first, "INVITE"), 1) << first;
    EXPECT_EQ(count_requests(first, "CANCEL"), 1) << first;

    std::vector<posted_report> posted = reports(3, 15);
    ASSERT_EQ(posted.size(), 3u) << log_text();
    const char* const states[] = {"waiting", "connected", "terminated"};
    const char* const extensions[] = {"<absent>", "201@localhost", "201@localhost"};
    const char* const agents[] = {"<absent>", "<absent>", "201"};
    for (int i = 0; i < 3; i++) {
        std::string report = element(slurp_file(posted[i].body_file), "sns:ACDWelcome");
        EXPECT_EQ(element(report, "State"), states[i]) << report;
        EXPECT_EQ(element(report, "Extension"), extensions[i]) << report;
        EXPECT_EQ(element(report, "Agent"), agents[i]) << report;
    }
}

TEST_F(acd_reports_daemon, a_call_sent_on_by_night_service_is_reported_once)
{
    answered_call("501");
    std::vector<posted_report> posted = reports(2, 5);
    ASSERT_EQ(posted.size(), 1u) << log_text();
    std::string body = slurp_file(posted[0].body_file);
    EXPECT_EQ(element(body, "Queue"), "sip:501@localhost") << body;
    EXPECT_EQ(element(body, "State"), "") << body;
    EXPECT_EQ(element(body, "Reason"), "redirected") << body;
    EXPECT_EQ(element(body, "Extension"), "<absent>") << body;
    EXPECT_EQ(count_in_log("ACD: Night service always is set. Send calls to 201"), 1) << log_text();
}

TEST_F(acd_reports_daemon, a_caller_who_waited_too_long_is_reported_with_the_reason)
{
    answered_call("502");
    std::vector<posted_report> posted = reports(3, 5);
    ASSERT_EQ(posted.size(), 2u) << log_text();
    std::string waiting = slurp_file(posted[0].body_file), left = slurp_file(posted[1].body_file);
    EXPECT_EQ(element(waiting, "State"), "waiting") << waiting;
    EXPECT_EQ(element(waiting, "Reason"), "<absent>") << waiting;
    EXPECT_EQ(element(left, "State"), "next") << left;
    EXPECT_EQ(element(left, "Reason"), "rw") << left;
    // Whole seconds of the current segment, which began at most three
    // seconds ago.
    std::string duration = element(left, "Duration");
    EXPECT_TRUE(duration == "2" || duration == "3") << left;
}

// Nothing listens at the queue's address: the call goes on as before. The
// connect text is html with an empty title: the subject is still the
// queue's name and the caller, the mail html in UTF-8.
class acd_reports_unanswered : public acd_reports_daemon {
protected:
    // A port where nothing listens.
    std::string application_url() override
    {
        return "http://127.0.0.1:" + std::to_string(free_tcp_udp_port()) + "/acd";
    }
    std::string connect_text() const override
    {
        return "<html><head><title></title></head><body>From {ssi variable from}</body></html>";
    }
};

TEST_F(acd_reports_unanswered, a_queue_whose_application_is_away_serves_its_call_and_mails_html)
{
    answered_call();
    EXPECT_TRUE(wait_log_count("ACD: Received http code 0", 3, 40)) << log_text();
    EXPECT_EQ(count_in_log("ACD: Received http code 200"), 0);
    std::vector<spooled_mail> mails = wait_mails();
    ASSERT_EQ(mails.size(), 1u) << log_text();
    std::string page = spooled_mail_page(mails[0]);
    EXPECT_EQ(page.rfind("<html><head><title></title></head><body>From ", 0), 0u) << page;
    std::string from = page.substr(45, page.find("</body>") - 45);
    EXPECT_NE(from.find("<sip:41@localhost>"), std::string::npos) << page;
    EXPECT_EQ(mails[0].subject, "Sales: " + from);
    EXPECT_EQ(mails[0].content_type, "text/html;charset=\"utf-8\"");
    EXPECT_EQ(mails[0].transfer_encoding, "base64");
}

// The application speaks HTTPS with a self-signed certificate that the
// daemon does not trust: no report reaches it, each ends as code 0, and the
// call goes on.
class acd_reports_untrusted : public acd_reports_daemon {
protected:
    std::string application_url() override
    {
        std::string key = folder() + "/server.key", certificate = folder() + "/server.pem";
        std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -addext "
                              "subjectAltName=IP:127.0.0.1 -days 2 -keyout '" + key + "' -out '" + certificate +
                              "' >/dev/null 2>&1";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        server = std::make_unique<peer_process>();
        EXPECT_TRUE(server->start({"/usr/bin/python3",
                                   std::string(PBX_SOURCE_DIR) + "/tests/distribution/https_recorder.py",
                                   certificate, key}));
        std::string first = server->read_line(10000);
        EXPECT_EQ(first.rfind("PORT ", 0), 0u) << first;
        return "https://127.0.0.1:" + first.substr(first.size() > 5 ? 5 : first.size()) + "/acd";
    }
};

TEST_F(acd_reports_untrusted, an_application_with_an_untrusted_certificate_gets_no_report)
{
    answered_call();
    EXPECT_TRUE(wait_log_count("ACD: Received http code 0", 3, 40)) << log_text();
    int refused = 0, posted = 0;
    for (std::string line = server->read_line(2000); !line.empty(); line = server->read_line(2000)) {
        refused += line == "REFUSED";
        posted += line.rfind("POST", 0) == 0;
    }
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(refused, 3);
    EXPECT_GE(count_in_log("not issued by a trusted authority"), 1) << log_text();
    EXPECT_EQ(wait_mails().size(), 1u);
}

}  // namespace acd_reports_daemon_test
