// From outside: a call that the first trunk's provider refuses goes to the
// next entry of the dial plan (the second trunk's provider) when the first
// trunk's failover rule allows the code, and each failover is reported by
// exactly one email that names the code and the number. Otherwise 201 gets
// the first provider's code and reason, and nothing is mailed. The same holds
// for the outside leg of an extension call: 201 calls 202, whose forward-all
// names the outside number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/common/email_record.h"

namespace trunk_failover_daemon_test {

class trunk_failover_daemon : public outbound_call_daemon_fixture {
protected:
    // The first trunk's rule, applied through the bus.
    void set_failover(const std::string& rule) { set_cell("trunks", 1, "failover", rule); }
    std::vector<std::string> failover_emails() const
    {
        std::vector<std::string> out;
        for (const std::string& line : email_record_lines(dir))
            if (line.find("\tsubject=Trunk ") != std::string::npos && line.find(" failed with ") != std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_F(trunk_failover_daemon, table_of_rules_and_codes)
{
    struct failover_case {
        const char* rule;
        const char* code;
        const char* reason;
        bool fails_over;
    } cases[] = {
        {"only_5xx", "503", "Service Unavailable", true}, {"only_5xx", "408", "Request Timeout", true},
        {"only_5xx", "404", "Not Found", false},          {"only_5xx", "486", "Busy Here", false},
        {"except_busy", "480", "Temporarily Unavailable", true}, {"except_busy", "486", "Busy Here", false},
        {"never", "503", "Service Unavailable", false},   {"", "503", "Service Unavailable", false},
    };
    size_t emails = 0;
    int n = 0;
    for (const failover_case& c : cases) {
        std::string why = std::string(c.rule) + " " + c.code;
        set_failover(c.rule);
        pid_t first = start_refusing_provider(trunk_port, "first" + std::to_string(n), c.code, c.reason);
        pid_t second = start_refusing_provider(second_port, "second" + std::to_string(n), "503", "Second Trunk Down");
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0401234567"), 0) << why << failure_text();
        int first_code = sipp_exit_code(first, 20);
        if (first_code < 0)
            stop(first);  // so that the next case's provider can bind the port
        EXPECT_EQ(first_code, 0) << why << slurp_file(provider_folder("first" + std::to_string(n)) + "/sipp.txt");
        std::string expected = c.fails_over ? "SIP/2.0 503 Second Trunk Down"
                                            : std::string("SIP/2.0 ") + c.code + " " + c.reason;
        EXPECT_EQ(failure_line(), expected) << why << log_text();
        if (c.fails_over) {
            int second_code = sipp_exit_code(second, 20);
            if (second_code < 0)
                stop(second);
            EXPECT_EQ(second_code, 0) << why << slurp_file(provider_folder("second" + std::to_string(n)) + "/sipp.txt");
        } else {
            stop(second);
            EXPECT_EQ(sipp_messages(provider_folder("second" + std::to_string(n))).find("INVITE"), std::string::npos)
                << why;
        }
        std::vector<std::string> mails = failover_emails();
        ASSERT_EQ(mails.size(), emails + (c.fails_over ? 1 : 0)) << why;
        if (c.fails_over) {
            const std::string& mail = mails.back();
            size_t subject = mail.find("\tsubject=");
            size_t body = mail.find("\tbody=");
            ASSERT_NE(subject, std::string::npos) << mail;
            ASSERT_NE(body, std::string::npos) << mail;
            std::string subject_text = mail.substr(subject + 9, body - subject - 9);
            EXPECT_EQ(subject_text.substr(subject_text.size() - 4), std::string(" ") + c.code) << mail;
            // The number as the call carries it: 201's 0401234567 in global form.
            EXPECT_NE(mail.find("+49401234567", body), std::string::npos) << mail;
        }
        emails = mails.size();
        n++;
    }
}

// 202 forwards every call to 0401234567: the attendant hands 201's call to
// 202's outside number, which leaves through "prov" by the dial plan.
class forwarded_call_failover : public trunk_failover_daemon {
protected:
    void prepare_directory() override
    {
        trunk_failover_daemon::prepare_directory();
        write_account_rows(dir, 202, 1, "extensions", "202", {{"cfa", "0401234567"}});
    }
};

TEST_F(forwarded_call_failover, the_forwarded_leg_fails_over_by_the_first_trunks_rule)
{
    struct forward_case {
        const char* code;
        const char* reason;
        bool fails_over;
    } cases[] = {{"503", "Service Unavailable", true}, {"486", "Busy Here", false}};
    set_failover("only_5xx");
    size_t failovers = 0;
    int n = 0;
    for (const forward_case& c : cases) {
        std::string why = std::string("only_5xx ") + c.code;
        std::string first_name = "first" + std::to_string(n), second_name = "second" + std::to_string(n);
        pid_t first = start_refusing_provider(trunk_port, first_name, c.code, c.reason);
        pid_t second = start_refusing_provider(second_port, second_name, "503", "Second Trunk Down");
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "202"), 0) << why << failure_text();
        EXPECT_EQ(sipp_exit_code(first, 20), 0) << why << log_text();
        // The forward's number reached the first trunk in its form.
        std::string invite = first_message(sipp_messages(provider_folder(first_name)), "INVITE ");
        EXPECT_EQ(sip_first_line(invite),
                  "INVITE sip:49401234567@127.0.0.1:" + std::to_string(trunk_port) + ";user=phone SIP/2.0")
            << why << invite;
        if (c.fails_over) {
            EXPECT_EQ(sipp_exit_code(second, 20), 0) << why << log_text();
            std::string next = first_message(sipp_messages(provider_folder(second_name)), "INVITE ");
            EXPECT_EQ(sip_first_line(next),
                      "INVITE sip:49401234567@127.0.0.1:" + std::to_string(second_port) + ";user=phone SIP/2.0")
                << why << next;
            EXPECT_EQ(failure_line(), "SIP/2.0 503 Second Trunk Down") << why << log_text();
        } else {
            stop(second);
            EXPECT_EQ(sipp_messages(provider_folder(second_name)).find("INVITE"), std::string::npos) << why;
            EXPECT_EQ(failure_line(), std::string("SIP/2.0 ") + c.code + " " + c.reason) << why << log_text();
        }
        // One email for each failover so far, none for a refusal.
        failovers += c.fails_over ? 1 : 0;
        EXPECT_EQ(failover_emails().size(), failovers) << why;
        n++;
    }
}

}  // namespace trunk_failover_daemon_test
