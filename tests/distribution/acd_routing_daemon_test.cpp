// From outside, calls from 41 to ACD queue 500 (agents 201 and 202) that
// never reach an agent, one daemon per case: the black list (with the
// domain's mail), night service by "#T", past a flag word naming an
// extension and by an active service flag, every agent in do-not-disturb,
// every agent unregistered. What reaches 41 is the refusal's status line;
// the daemon logs the case's line once; only the phones named get INVITEs.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/email_record.h"

namespace acd_routing_daemon_test {

const char* const busy_phone = "tests/ivr/scenarios/uas_busy_callee.xml";
const char* const ringing_phone = "tests/ivr/scenarios/uas_ringing_until_cancel.xml";

struct queue_case {
    const char* name;
    row_cells queue;                   // the queue's `acds` cells beside `agents`
    row_cells agents;                  // 201's and 202's extensions cells beside mb_enable "false"
    std::map<int, const char*> phones; // the extensions with a registered phone, its scenario
    std::vector<int> invited;          // the extensions whose phone gets the INVITE
    const char* status;                // the status line 41 gets
    const char* logged;                // a line the daemon logs once
    bool black_listed = false;         // the domain's address book has 41 as "black"
    const char* sales = nullptr;       // the state of service flag "sales", none when null
};

// The case's name in the test's listing.
void PrintTo(const queue_case& c, std::ostream* out)
{
    *out << c.name;
}

const queue_case queue_cases[] = {
    {"black_listed_caller", {}, {}, {{201, ringing_phone}}, {}, "SIP/2.0 486 Black listed Number",
     "ACD: Caller 41 is on black list, dropping the call", true},
    {"night_always", {{"flag", "#T"}, {"night", "203"}}, {}, {{201, ringing_phone}, {203, busy_phone}}, {203},
     "SIP/2.0 486 Busy Here", "ACD: Night service always is set. Send calls to 203"},
    {"night_past_a_word_naming_an_extension", {{"flag", "202 #t"}, {"night", "201 203"}}, {},
     {{201, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here", "ACD: Account 202 is not a Service Flag"},
    {"every_agent_in_do_not_disturb", {{"all_logged_out", "203"}}, {{"dnd", "true"}},
     {{201, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here",
     "ACD: All agents are logged out. Send calls to 203"},
    {"night_by_an_active_service_flag", {{"flag", "sales"}, {"night", "203"}}, {},
     {{201, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here",
     "ACD: Night service is active. Send calls to 203", false, "true"},
    {"every_agent_unregistered", {{"all_unregistered", "203"}}, {}, {{203, busy_phone}}, {203},
     "SIP/2.0 486 Busy Here", "ACD: All agents are unregistered. Send calls to 203"},
};

class acd_routing : public hunt_daemon_test, public ::testing::WithParamInterface<queue_case> {
protected:
    // A global sender; without an email server the mail stays in the spool.
    std::string extra_settings() const override
    {
        return hunt_daemon_test::extra_settings() + "<email_from>pbx@localhost</email_from><email_global>true</email_global>";
    }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_directory() override
    {
        const queue_case& c = GetParam();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}, {"email_cdr", "admin@localhost"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        row_cells agent = {{"mb_enable", "false"}};
        agent.insert(agent.end(), c.agents.begin(), c.agents.end());
        for (int a : {201, 202})
            write_account_rows(dir, a, 1, "extensions", std::to_string(a), agent);
        write_account_rows(dir, 203, 1, "extensions", "203", {{"mb_enable", "false"}});
        row_cells queue = {{"agents", "201 202"}};
        queue.insert(queue.end(), c.queue.begin(), c.queue.end());
        write_account_rows(dir, 500, 1, "acds", "500", queue);
        if (c.black_listed)
            write_row_file(dir, "adrbook", 1, {{"domain", "1"}, {"number", "41"}, {"type", "black"}});
        if (c.sales)
            write_account_rows(dir, 600, 1, "srvflags", "sales", {{"state", c.sales}});
    }
};

TEST_P(acd_routing, the_caller_gets_the_cases_refusal)
{
    const queue_case& c = GetParam();
    std::map<int, std::string> folders;
    std::map<int, pid_t> phones;
    for (const auto& p : c.phones) {
        phones[p.first] = start_member(p.first, p.second, folders[p.first]);
        ASSERT_GT(phones[p.first], 0);
    }
    if (c.black_listed) {
        ASSERT_TRUE(wait_log("Table adrbook: Finished reading 1 rows", 30)) << log_text();
    }
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "500"});
    ASSERT_EQ(sipp_result(), 0) << failure_text();
    std::string status;
    for (const std::string& m : received())
        if (m.rfind("SIP/2.0 4", 0) == 0)
            status = m.substr(0, m.find_first_of("\r\n"));
    EXPECT_EQ(status, c.status) << log_text();
    EXPECT_TRUE(wait_log(c.logged, 10)) << log_text();
    EXPECT_EQ(count_in_log(c.logged), 1) << log_text();

    for (const auto& p : phones) {
        bool invited = false;
        for (int member : c.invited)
            invited = invited || member == p.first;
        if (invited) {
            EXPECT_EQ(sipp_exit_code(p.second, 40), 0) << p.first << "\n" << slurp_file(folders[p.first] + "/sipp.txt");
        } else {
            stop(p.second);
        }
        EXPECT_EQ(count_requests(sipp_messages(folders[p.first]), "INVITE"), invited ? 1 : 0) << p.first;
    }
    if (c.black_listed) {
        std::vector<spooled_mail> mails;
        for (int i = 0; i < 100 && mails.empty(); i++) {
            usleep(100000);
            mails = spooled_mails(dir);
        }
        ASSERT_EQ(mails.size(), 1u) << "one mail to the domain";
        EXPECT_EQ(mails[0].to, "<admin@localhost>");
    }
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, acd_routing, ::testing::ValuesIn(queue_cases),
                         [](const ::testing::TestParamInfo<queue_case>& info) { return info.param.name; });

}  // namespace acd_routing_daemon_test
