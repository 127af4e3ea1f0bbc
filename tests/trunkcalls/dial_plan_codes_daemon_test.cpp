// From outside, 201's phone dials 0401234567 through the dial plan entry
// "0*" of trunk "prov", which asks for a code first (its `cmc`):
//   "p": "ex_enter_access_code" plays; 201's PIN 1234 (RFC 4733 keys) gives
//        "pb_hold", then the provider gets the INVITE. While talking, 201
//        types the PIN again: the provider's leg ends (BYE) and the number
//        is asked for anew; "*99#" (no address-book entry) then plays
//        "ex_wrong_id" and the daemon hangs up.
//   "c": with the domain's `cmcmode` 4, four digits are the call's customer
//        id: the call goes out and its `cdrt` row holds them in `cmc`.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "card_trunk_daemon.h"
#include "tests/common/table_rows.h"

namespace dial_plan_codes_daemon_test {

const int key_gap_ms = 400;
const int first_key_ms = 1500;

size_t count_of(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

// The "0*" entry of "prov" (row 5 of the outbound fixture) with the code.
class dial_plan_code : public card_trunk_daemon {
protected:
    virtual std::string code() const = 0;
    void prepare_directory() override
    {
        card_trunk_daemon::prepare_directory();
        write_row_file(dir, "dial_plan_entry", 5, {{"id", "1"}, {"preference", "10"}, {"trunk", "1"},
                                                   {"pattern", "0*"}, {"replacement", "0*"}, {"cmc", code()}});
        write_domain_rows(dir, 1, "localhost",
                          {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"},
                           {"camp_enabled", "false"}, {"cmcmode", "4"}});
    }
};

class access_code : public dial_plan_code {
protected:
    std::string code() const override { return "p"; }
};

TEST_F(access_code, the_pin_lets_the_call_out_and_typed_again_while_talking_asks_for_a_new_number)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_until_bye.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    std::vector<timed_key> keys;
    add_keys(keys, "1234", first_key_ms, key_gap_ms);
    const int again_ms = first_key_ms + 3 * key_gap_ms + 7000;
    add_keys(keys, "1234", again_ms, key_gap_ms);
    add_keys(keys, "*99#", again_ms + 3 * key_gap_ms + 4000, key_gap_ms);
    sipp = dial_with_keys("0401234567", keys);
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_exit_code(provider, 60), 0) << "the provider's leg ends with a BYE\n"
                                               << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up\n" << failure_text();

    EXPECT_GE(plays_of("ex_enter_access_code.wav"), 1) << log_text();
    EXPECT_GE(plays_of("pb_hold.wav"), 1) << log_text();
    std::string provider_trace = sipp_messages(provider_folder("prov"));
    EXPECT_EQ(count_of(provider_trace, "INVITE sip:"), 1u) << provider_trace;
    // The INVITE after the PIN, the BYE when the PIN was typed again.
    // The keys start with the first 183.
    double stream_start = sipp_first_time(sipp_messages(folder()), true, "SIP/2.0 183");
    double invite_at = sipp_first_time(provider_trace, true, "INVITE ");
    double bye_at = sipp_first_time(provider_trace, true, "BYE ");
    ASSERT_GT(stream_start, 0);
    ASSERT_GT(invite_at, 0) << provider_trace;
    ASSERT_GT(bye_at, 0) << provider_trace;
    EXPECT_GE(invite_at, stream_start + (first_key_ms + 3 * key_gap_ms) / 1000.0 - 0.5);
    double pin_again = stream_start + (again_ms + 3 * key_gap_ms) / 1000.0;
    EXPECT_GE(bye_at, pin_again - 0.5);
    EXPECT_LE(bye_at, pin_again + 3.0);
    EXPECT_GE(plays_of("ex_enter_number.wav"), 1) << log_text();
    EXPECT_GE(plays_of("ex_wrong_id.wav"), 1) << log_text();
}

class customer_id : public dial_plan_code {
protected:
    std::string code() const override { return "c"; }
};

TEST_F(customer_id, four_digits_go_out_as_the_calls_cmc)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    std::vector<timed_key> keys;
    add_keys(keys, "5678", first_key_ms, key_gap_ms);
    sipp = dial_with_keys("0401234567", keys);
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_exit_code(provider, 60), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_GE(plays_of("ex_enter_customer_id.wav"), 1) << log_text();
    EXPECT_NE(first_message(sipp_messages(provider_folder("prov")), "INVITE "), "") << log_text();
    std::vector<dumped_row> rows = read_table_rows(dir, "cdrt");
    for (int i = 0; i < 100 && rows.empty(); i++) {
        usleep(100000);
        rows = read_table_rows(dir, "cdrt");
    }
    ASSERT_FALSE(rows.empty()) << log_text();
    bool found = false;
    for (const dumped_row& row : rows) {
        auto cell = row.find("cmc");
        found = found || (cell != row.end() && cell->second == "5678");
    }
    EXPECT_TRUE(found) << log_text();
}

}  // namespace dial_plan_codes_daemon_test
