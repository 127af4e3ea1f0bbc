// From outside, a provider's gateway (0301234567, +49301234567 in the
// domain's global form) calls calling card 600 through trunk "prov"; the
// number is 201's cell phone, so the card knows the caller without asking
// for an extension. With the domain's `trust_callerid` "true" it asks for
// the number at once: ten digits dial out. Otherwise (empty, or any other
// word than "true") it asks for 201's PIN first: the same ten digits alone
// dial nothing, the PIN and then the digits dial out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_trunk_daemon.h"

namespace calling_card_trusted_caller_daemon_test {

struct trust_case {
    const char* name;
    const char* trust_callerid;
    const char* keys;      // after the answer, 400 ms apart
    bool dials;
};

const trust_case trust_cases[] = {
    {"trusted_number_at_once", "true", "0401234567", true},
    {"not_trusted_number_alone_dials_nothing", "", "0401234567", false},
    {"not_trusted_pin_then_number", "yes", "12340401234567", true},
};

class trusted_caller : public card_trunk_daemon, public ::testing::WithParamInterface<trust_case> {
protected:
    void prepare_directory() override
    {
        card_trunk_daemon::prepare_directory();
        write_domain_rows(dir, 1, "localhost",
                          {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"},
                           {"camp_enabled", "false"}, {"trust_callerid", GetParam().trust_callerid}});
    }
    // 201's cell phone (`cell_dis`) is the caller's number.
    row_cells extension_201_cells() const override { return {{"mb_pin", "1234"}, {"cell_dis", "0301234567"}}; }
};

TEST_P(trusted_caller, the_card_asks_for_the_pin_unless_the_domain_trusts_the_number)
{
    const trust_case& c = GetParam();
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    std::vector<timed_key> keys;
    add_keys(keys, c.keys, 1000, 400);
    sipp = call_card(keys);
    ASSERT_GT(sipp, 0);
    if (c.dials) {
        EXPECT_EQ(sipp_exit_code(provider, 60), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
        EXPECT_EQ(sipp_result(), 0) << failure_text();
        std::string invite = first_message(sipp_messages(provider_folder("prov")), "INVITE ");
        EXPECT_EQ(invite.rfind("INVITE sip:49401234567@", 0), 0u) << invite << log_text();
    } else {
        // Nothing dials for some seconds after the last key; the caller's
        // keys went into the PIN.
        EXPECT_FALSE(wait_log("Dialplan \"Out\": Match", 8)) << log_text();
        stop(provider);
        EXPECT_EQ(sipp_messages(provider_folder("prov")).find("INVITE"), std::string::npos) << log_text();
        EXPECT_GE(plays_of("ex_wrong_pin_try_again.wav"), 1) << log_text();
    }
    EXPECT_EQ(plays_of("ex_enter_extension_number.wav"), 0) << "the caller is known by number\n" << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, trusted_caller, ::testing::ValuesIn(trust_cases),
                         [](const ::testing::TestParamInfo<trust_case>& info) { return info.param.name; });

}  // namespace calling_card_trusted_caller_daemon_test
