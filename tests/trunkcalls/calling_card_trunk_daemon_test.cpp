// From outside, a provider's gateway calls calling card 600 through trunk
// "prov" and types 201, 201's PIN 1234 and a number as RFC 4733 keys. The
// card dials on 201's behalf through "prov", and when depends on the
// number (`autodial` "nanpa"): ten digits and 411 at once, 01149 five
// seconds after its last digit, 111 only on "#". The times come from the
// sipp traces: the caller's ACK starts its key stream, the provider stamps
// the INVITE. Three wrong PINs end the call with no INVITE.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "card_trunk_daemon.h"

namespace calling_card_trunk_daemon_test {

// Identity and PIN, 400 ms apart from 1 s on; the number follows.
const int key_gap_ms = 400;
const int first_key_ms = 1000;
const int number_start_ms = first_key_ms + 7 * key_gap_ms;

struct dial_case {
    const char* name;
    const char* number;
    int pound_after_ms;   // "#" this long after the number's last key; 0: none
    double min_delay_s;   // from the number's last key (or "#") to the INVITE
    double max_delay_s;
    const char* dialled;  // in the INVITE's request address
};

// Wide windows around the due times (at once, 5 s), so that a loaded
// machine does not fail them but a wrong timer does.
const dial_case dial_cases[] = {
    {"ten_digits_at_once", "0401234567", 0, -0.5, 2.5, "401234567"},
    {"international_five_seconds_after_the_last_digit", "01149", 0, 4.0, 7.0, "01149"},
    {"four_one_one_at_once", "411", 0, -0.5, 2.5, "411"},
    {"one_one_one_waits_for_pound", "111", 8000, -0.5, 2.5, "111"},
};

class card_dials_through_trunk : public card_trunk_daemon, public ::testing::WithParamInterface<dial_case> {};

TEST_P(card_dials_through_trunk, dials_when_the_number_is_complete)
{
    const dial_case& c = GetParam();
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    std::vector<timed_key> keys;
    add_keys(keys, "2011234", first_key_ms, key_gap_ms);
    add_keys(keys, c.number, number_start_ms, key_gap_ms);
    int last_ms = keys.back().at_ms;
    if (c.pound_after_ms > 0) {
        last_ms += c.pound_after_ms;
        keys.push_back({'#', last_ms});
    }
    sipp = call_card(keys);
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_exit_code(provider, 60), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up on the caller\n" << failure_text();

    std::string provider_trace = sipp_messages(provider_folder("prov"));
    std::string invite = first_message(provider_trace, "INVITE ");
    ASSERT_NE(invite, "") << log_text();
    EXPECT_NE(sip_first_line(invite).find(c.dialled), std::string::npos) << invite;
    // The call object's From is the outside caller's: the trunk shows its
    // number in the global form, as for a call forwarded from outside (its
    // user part is no account, so 201's caller id of `remote_party` is
    // not used).
    EXPECT_NE(invite.find("From: <sip:49301234567@127.0.0.1;user=phone>"), std::string::npos) << invite;
    EXPECT_GE(plays_of("ex_enter_number.wav"), 1) << log_text();

    double stream_start = sipp_first_time(sipp_messages(folder()), false, "ACK ");
    double invite_at = sipp_first_time(provider_trace, true, "INVITE ");
    ASSERT_GT(stream_start, 0);
    ASSERT_GT(invite_at, 0);
    double delay = invite_at - (stream_start + last_ms / 1000.0);
    EXPECT_GE(delay, c.min_delay_s) << invite;
    EXPECT_LE(delay, c.max_delay_s) << invite;
    if (c.pound_after_ms > 0) {
        EXPECT_GT(invite_at - stream_start, (last_ms - c.pound_after_ms) / 1000.0 + 6.0)
            << "111 waits for the pound key, not the 5-s timer";
    }
}

INSTANTIATE_TEST_SUITE_P(cases, card_dials_through_trunk, ::testing::ValuesIn(dial_cases),
                         [](const ::testing::TestParamInfo<dial_case>& info) { return info.param.name; });

class card_through_trunk : public card_trunk_daemon {};

// Three wrong PINs: each plays the wrong-PIN prompt, one line names 201 and
// the outside caller, the daemon hangs up and the provider gets nothing.
TEST_F(card_through_trunk, three_wrong_pins_end_the_call_without_dialling)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    std::vector<timed_key> keys;
    add_keys(keys, "201000011112222", first_key_ms, key_gap_ms);
    sipp = call_card(keys);
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up\n" << failure_text();
    stop(provider);
    EXPECT_EQ(plays_of("ex_wrong_pin_try_again.wav"), 3) << log_text();
    EXPECT_EQ(count_in_log("Extcall: 3 wrong PINs for account 201 from "), 1) << log_text();
    EXPECT_EQ(plays_of("ex_enter_number.wav"), 0) << log_text();
    EXPECT_EQ(sipp_messages(provider_folder("prov")).find("INVITE"), std::string::npos) << log_text();
    // The BYE to the caller follows the third wrong-PIN prompt.
    std::string log = log_text();
    size_t third = log.rfind("Play audio_en/ex_wrong_pin_try_again.wav");
    ASSERT_NE(third, std::string::npos);
    EXPECT_NE(log.find("BYE sip:0301234567@", third), std::string::npos) << log;
}

}  // namespace calling_card_trunk_daemon_test
