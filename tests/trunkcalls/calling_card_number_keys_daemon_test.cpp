// From outside, a provider's gateway calls calling card 600 through trunk
// "prov", types 201 and 201's PIN, then a number by its keys: "*12#" looks
// up the domain's address-book speed code "*12" and dials its number
// through "prov"; "*99#" names no entry: "ex_wrong_id" plays and the
// daemon hangs up without dialling; a number whose trunk wants more credit
// than 201 has plays "ex_empty" and dials nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_trunk_daemon.h"

namespace calling_card_number_keys_daemon_test {

const int key_gap_ms = 400;
const int first_key_ms = 1000;
const int number_start_ms = first_key_ms + 7 * key_gap_ms;

class card_number_keys : public card_trunk_daemon {
protected:
    void prepare_directory() override
    {
        card_trunk_daemon::prepare_directory();
        write_row_file(dir, "adrbook", 1,
                       {{"domain", "1"}, {"speed", "*12"}, {"number", "0309876543"}, {"first_name", "Speedy"}});
    }

    // 201 and its PIN, then the keys of number; the gateway's process. The
    // address book is one of the tables the daemon reads a while after its
    // start: the call waits for it.
    pid_t call_with_number(const std::string& number)
    {
        EXPECT_TRUE(wait_log("Table adrbook: Finished reading", 60)) << log_text();
        std::vector<timed_key> keys;
        add_keys(keys, "2011234", first_key_ms, key_gap_ms);
        add_keys(keys, number, number_start_ms, key_gap_ms);
        return call_card(keys);
    }
};

TEST_F(card_number_keys, a_speed_code_dials_the_address_book_number)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    sipp = call_with_number("*12#");
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_exit_code(provider, 60), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    std::string invite = first_message(sipp_messages(provider_folder("prov")), "INVITE ");
    EXPECT_EQ(invite.rfind("INVITE sip:49309876543@", 0), 0u) << invite << log_text();
}

TEST_F(card_number_keys, an_unknown_speed_code_plays_wrong_id_and_hangs_up)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    sipp = call_with_number("*99#");
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up\n" << failure_text();
    stop(provider);
    EXPECT_GE(plays_of("ex_wrong_id.wav"), 1) << log_text();
    EXPECT_EQ(sipp_messages(provider_folder("prov")).find("INVITE"), std::string::npos) << log_text();
    // The BYE follows the prompt.
    std::string log = log_text();
    size_t prompt = log.find("Play audio_en/ex_wrong_id.wav");
    ASSERT_NE(prompt, std::string::npos);
    EXPECT_NE(log.find("BYE sip:0301234567@", prompt), std::string::npos) << log;
}

// 06 numbers go out through trunk "rated", which takes 1 up front: 201's
// credit of 0.50 is not enough, so the card plays "ex_empty" and nothing
// reaches the provider.
TEST_F(card_number_keys, too_little_credit_plays_the_empty_prompt_and_dials_nothing)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov",
                                    {"-timeout", "90s"});
    ASSERT_GT(provider, 0);
    sipp = call_with_number("0612345678");
    ASSERT_GT(sipp, 0);
    EXPECT_TRUE(wait_log("Play audio_en/ex_empty.wav", 30)) << log_text();
    stop(sipp);
    sipp = -1;
    stop(provider);
    EXPECT_EQ(sipp_messages(provider_folder("prov")).find("INVITE"), std::string::npos) << log_text();
}

}  // namespace calling_card_number_keys_daemon_test
