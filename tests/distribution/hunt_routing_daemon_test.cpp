// From outside, calls from 41 to hunt group 400 that end without a member
// answering, one daemon per case: night service by "#T" and past a flag word
// naming an extension, members skipped (do not disturb, forwarding all
// calls, a hunt group entry, more than three new entries), every stage empty
// at once to the first word of `st4_ext`, the loop guard, the black list
// (with the domain's mail). What reaches 41 is the refusal's status line;
// the daemon logs the case's line (the stages without members: one each);
// only the members named get INVITEs.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/email_record.h"

namespace hunt_routing_daemon_test {

const char* const busy_phone = "tests/ivr/scenarios/uas_busy_callee.xml";
const char* const ringing_phone = "tests/ivr/scenarios/uas_ringing_until_cancel.xml";

struct routing_case {
    const char* name;
    row_cells group;                  // the group's `hunts` cells
    row_cells member_201;             // 201's extensions cells beside mb_enable "false"
    std::map<int, const char*> phones; // the members with a registered phone, its scenario
    std::vector<int> invited;         // the members whose phone gets the INVITE
    const char* status;               // the status line 41 gets
    const char* logged;               // a line the daemon logs once
    bool black_listed = false;        // the domain's address book has 41 as "black"
    const char* settings = "";        // further pbx.xml elements
    int times = 1;                    // how often the line is logged
};

// The case's name in the test's listing.
void PrintTo(const routing_case& c, std::ostream* out)
{
    *out << c.name;
}

const routing_case routing_cases[] = {
    {"night_always", {{"flag", "#T"}, {"night", "203"}, {"st1_ext", "201"}, {"st1_dur", "4"}}, {},
     {{201, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here", "Hunt group: Night service"},
    {"night_past_a_word_naming_an_extension",
     {{"flag", "202 #t"}, {"night", "201 203"}, {"st1_ext", "201"}, {"st1_dur", "4"}}, {},
     {{201, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here",
     "Account 202 is not a Service Flag"},
    {"do_not_disturb_skipped_to_the_first_final_word",
     {{"st1_ext", "201"}, {"st1_dur", "4"}, {"st4_ext", "203 202"}}, {{"dnd", "true"}},
     {{201, ringing_phone}, {202, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here",
     "Hunt group 400 started 0 calls", false, "", 3},
    {"forwarding_all_calls_skipped", {{"st1_ext", "201"}, {"st1_dur", "4"}, {"st4_ext", "203"}}, {{"cfa", "999"}},
     {{201, ringing_phone}, {203, busy_phone}}, {203}, "SIP/2.0 486 Busy Here", "Hunt group 400 started 0 calls",
     false, "", 3},
    {"a_hunt_group_entry", {{"st1_ext", "400"}, {"st1_dur", "4"}}, {}, {}, {}, "SIP/2.0 486 Busy Here",
     "Hunt Group: Account 400 cannot be included in hunt group in domain localhost"},
    {"more_than_three_new_members", {{"st1_ext", "201 202 203 204 205"}, {"st1_dur", "1"}}, {},
     {{201, ringing_phone}, {202, ringing_phone}, {203, ringing_phone}}, {201, 202, 203}, "SIP/2.0 486 Busy Here",
     "Hunt group 400 wants to add 5 members"},
    {"loop_guard", {{"st1_ext", "201"}, {"st1_dur", "1"}, {"st2_ext", "201"}, {"st2_dur", "1"}}, {},
     {{201, ringing_phone}}, {201}, "SIP/2.0 482 Loop Detected", "Too many redirection loops", false,
     "<max_loop>1</max_loop>"},
    {"black_listed_caller", {{"st1_ext", "201"}, {"st1_dur", "4"}}, {}, {{201, ringing_phone}}, {},
     "SIP/2.0 486 Black listed Number", "Hunt: Caller 41 is on black list, dropping the call", true},
};

class hunt_routing : public hunt_daemon_test, public ::testing::WithParamInterface<routing_case> {
protected:
    // A global sender; without an email server the mail stays in the spool.
    std::string extra_settings() const override
    {
        return hunt_daemon_test::extra_settings() +
               "<email_from>pbx@localhost</email_from><email_global>true</email_global>" + GetParam().settings;
    }
    row_cells group_cells() const override { return GetParam().group; }
    void prepare_directory() override
    {
        const routing_case& c = GetParam();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}, {"email_cdr", "admin@localhost"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        row_cells first = {{"mb_enable", "false"}};
        first.insert(first.end(), c.member_201.begin(), c.member_201.end());
        write_account_rows(dir, 201, 1, "extensions", "201", first);
        for (int member : {202, 203})
            write_account_rows(dir, member, 1, "extensions", std::to_string(member), {{"mb_enable", "false"}});
        write_account_rows(dir, 400, 1, "hunts", "400", group_cells());
        if (c.black_listed)
            write_row_file(dir, "adrbook", 1, {{"domain", "1"}, {"number", "41"}, {"type", "black"}});
    }
};

TEST_P(hunt_routing, the_caller_gets_the_cases_refusal)
{
    const routing_case& c = GetParam();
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
                      {"-key", "from", "41", "-key", "to", "400"});
    ASSERT_EQ(sipp_result(), 0) << failure_text();
    std::string status;
    for (const std::string& m : received())
        if (m.rfind("SIP/2.0 4", 0) == 0)
            status = m.substr(0, m.find_first_of("\r\n"));
    EXPECT_EQ(status, c.status) << log_text();
    EXPECT_TRUE(wait_log(c.logged, 10)) << log_text();
    EXPECT_EQ(count_in_log(c.logged), c.times) << log_text();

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

INSTANTIATE_TEST_SUITE_P(cases, hunt_routing, ::testing::ValuesIn(routing_cases),
                         [](const ::testing::TestParamInfo<routing_case>& info) { return info.param.name; });

}  // namespace hunt_routing_daemon_test
