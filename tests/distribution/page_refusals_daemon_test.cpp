// From outside, the pages the daemon refuses: 41 calls paging group 450 of
// the case (202 and 203 registered where the case says) and gets the case's
// final answer; the case's log line is written once and no member phone is
// rung. `perm` "30*" and an empty `perm` for a caller outside `ext` refuse
// with 403; an empty `perm` lets a member page (it then fails on the members
// for lack of registrations, 404); an `ext` entry that is no account is
// logged; a domain `max_calls` below the page's calls refuses with 503.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/pcap_voice.h"

namespace page_refusals_daemon_test {

struct refusal_case {
    const char* name;
    row_cells group;
    bool members_registered;
    const char* max_calls;     // the domain's, "" for none
    const char* status;        // the final answer's first line
    const char* logged;        // "" when the case has no line
};

void PrintTo(const refusal_case& c, std::ostream* out)
{
    *out << c.name;
}

const refusal_case refusal_cases[] = {
    {"caller_outside_the_pattern", {{"ext", "202 203"}, {"perm", "30*"}}, true, "", "SIP/2.0 403 Permission Denied",
     ""},
    {"empty_perm_caller_not_a_member", {{"ext", "202 203"}}, true, "", "SIP/2.0 403 Permission Denied", ""},
    {"empty_perm_member_pages_nobody_registered", {{"ext", "41 202"}}, false, "", "SIP/2.0 404 Not Found",
     "Paging: No registered destinations at this moment"},
    {"unknown_entry", {{"ext", "202 999"}, {"perm", "*"}}, false, "", "SIP/2.0 404 Not Found",
     "Paging: Extension 999 cannot be found in domain localhost"},
    {"too_many_calls", {{"ext", "202 203"}, {"perm", "*"}}, true, "2", "SIP/2.0 503 Service Unavailable",
     "Paging: Paging would cause too many active calls"},
};

class page_refusal : public hunt_daemon_test, public ::testing::WithParamInterface<refusal_case> {
protected:
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        const refusal_case& c = GetParam();
        if (c.max_calls[0])
            write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}, {"max_calls", c.max_calls}});
        write_account_rows(dir, 450, 1, "hoots", "450", c.group);
        copy_audio();
    }
};

TEST_P(page_refusal, the_pager_gets_the_cases_answer)
{
    const refusal_case& c = GetParam();
    std::map<int, std::string> folders;
    std::map<int, pid_t> phones;
    if (c.members_registered) {
        for (int member : {202, 203}) {
            phones[member] = start_member(member, "tests/ivr/scenarios/uas_answering_callee_talking.xml",
                                          folders[member], {"-key", "pcap", pcap_voice_file});
            ASSERT_GT(phones[member], 0);
        }
    }
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "450"});
    ASSERT_EQ(sipp_result(), 0) << failure_text();
    std::string status;
    for (const std::string& m : received())
        if (m.rfind("SIP/2.0 4", 0) == 0 || m.rfind("SIP/2.0 5", 0) == 0)
            status = m.substr(0, m.find_first_of("\r\n"));
    EXPECT_EQ(status, c.status) << log_text();
    if (c.logged[0]) {
        EXPECT_TRUE(wait_log(c.logged, 10)) << log_text();
        EXPECT_EQ(count_in_log(c.logged), 1) << log_text();
    }
    for (const auto& p : phones) {
        stop(p.second);
        EXPECT_EQ(count_requests(sipp_messages(folders[p.first]), "INVITE"), 0) << p.first;
    }
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, page_refusal, ::testing::ValuesIn(refusal_cases),
                         [](const ::testing::TestParamInfo<refusal_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace page_refusals_daemon_test
