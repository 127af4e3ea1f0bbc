// From outside, an extension with three phones: 41 calls 42, whose three
// registered sipp phones each get an INVITE with a Call-ID of their own; the
// first phone to answer talks to 41, the two others get a CANCEL that says
// the call was completed elsewhere: also when the first phone answers at
// once, before the daemon has sent the INVITEs to the others.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"

namespace first_answer_wins_daemon_test {

class first_answer_wins_daemon : public phones_daemon_test,
                                 public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(answers, first_answer_wins_daemon,
                         ::testing::Values("tests/calls/scenarios/uas_answering_callee.xml",
                                           "tests/calls/scenarios/uas_answering_at_once.xml"));

TEST_P(first_answer_wins_daemon, the_first_answer_of_three_phones_wins_and_the_others_are_cancelled)
{
    std::vector<sipp_phone> phones = {
        start_phone("42", "answering", GetParam()),
        start_phone("42", "ringing-1", "tests/calls/scenarios/uas_ringing_cancelled.xml"),
        start_phone("42", "ringing-2", "tests/calls/scenarios/uas_ringing_cancelled.xml"),
    };
    for (const sipp_phone& p : phones)
        ASSERT_GT(p.pid, 0);
    ASSERT_TRUE(wait_rows("registrations", 3, 10)) << log_text();

    start_sipp("tests/calls/scenarios/uac_extension_call_answered.xml");
    EXPECT_EQ(sipp_result(), 0) << "41 gets the answer and its BYE is taken\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phones[0].pid, 40), 0)
        << "the answering phone talks and gets the BYE\n" << slurp_file(phones[0].folder + "/sipp.txt") << log_text();
    for (size_t i = 1; i < phones.size(); i++)
        EXPECT_EQ(sipp_exit_code(phones[i].pid, 40), 0)
            << "a ringing phone gets a CANCEL with the reason\n" << phone_text(phones[i]) << log_text();

    // One INVITE per phone, each with a Call-ID of its own that the daemon made.
    std::set<std::string> call_ids;
    for (const sipp_phone& p : phones) {
        std::vector<std::string> invites = received_requests(p, "INVITE");
        ASSERT_EQ(invites.size(), 1u) << phone_text(p) << log_text();
        std::string call_id = sip_header_of(invites[0], "Call-ID");
        EXPECT_TRUE(std::regex_match(call_id, std::regex("[0-9a-f]{8}@pbx"))) << call_id;
        call_ids.insert(call_id);
    }
    EXPECT_EQ(call_ids.size(), phones.size());

    // The cancelled phones saw the reason itself, and the answering one no CANCEL.
    for (size_t i = 0; i < phones.size(); i++) {
        std::vector<std::string> cancels = received_requests(phones[i], "CANCEL");
        if (i == 0) {
            EXPECT_TRUE(cancels.empty()) << phone_text(phones[i]);
            continue;
        }
        ASSERT_EQ(cancels.size(), 1u) << phone_text(phones[i]);
        EXPECT_EQ(sip_header_of(cancels[0], "Reason"), "SIP;cause=200;text=\"Call completed elsewhere\"")
            << cancels[0];
    }
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

}  // namespace first_answer_wins_daemon_test
