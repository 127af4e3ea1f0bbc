// In-process: the commands of listen, teach and barge in their order, the
// interceptor leg's `tap` and `listener`, and the refusal of a call that has
// not two legs.
#include <gtest/gtest.h>

#include "park_pickup_fixture.h"
#include "calls/park_pickup_hooks.h"

namespace intercept_test {

// Runs intercept_call in-process on rows built by hand and compares the commands it queues with
// the expected ones, in order. SetUp puts up a connected call of two legs and a ringing
// interceptor, then empties the queue. A test calls intercept_call with the target leg, the
// interceptor leg and the mode, splits the answer from the other commands with sent_after_answer,
// and reads the interceptor leg's cells.
class intercept : public park_pickup_test {
protected:
    void SetUp() override
    {
        park_pickup_test::SetUp();
        // Call 1: target leg 1 ("T") talking to leg 2 ("O"); the
        // interceptor's leg 5 ("I") in call 2.
        add_leg(1, 1, "T", 13, "connected");
        add_leg(2, 1, "O", 0, "connected");
        add_call(1, 2, {{"type", "attendant"}, {"is", "connected"}});
        add_leg(5, 2, "I", 11, "ringback");
        add_call(2, 5, {{"type", "starcode"}});
        take_queued();
    }
    // The bodies from the first SetDialogState on.
    std::vector<std::string> sent_after_answer(std::string& answer)
    {
        std::vector<std::string> sent = bodies();
        EXPECT_GE(sent.size(), 1u);
        // EXPECT lets the run go on, so an empty result returns before sent[0] is read; answer
        // then stays empty.
        if (sent.empty())
            return sent;
        answer = sent[0];
        return std::vector<std::string>(sent.begin() + 1, sent.end());
    }
};

TEST_F(intercept, barge_rings_the_dingdong_and_joins_all_three)
{
    ASSERT_TRUE(intercept_call(1, 5, "barge"));
    std::string answer;
    std::vector<std::string> rest = sent_after_answer(answer);
    EXPECT_NE(answer.find("SetDialogState"), std::string::npos) << answer;
    EXPECT_NE(answer.find("dingdong.wav"), std::string::npos) << answer;
    EXPECT_NE(answer.find("<StateCode>200<"), std::string::npos) << answer;
    // Two tones and four RTP changes make six. ASSERT ends the test on another count, since the
    // indexes below could run past the end.
    ASSERT_EQ(rest.size(), 6u) << joined(rest);
    EXPECT_NE(rest[0].find("SetPlayfile"), std::string::npos) << rest[0];
    EXPECT_NE(rest[0].find(">T<"), std::string::npos) << rest[0];
    EXPECT_NE(rest[0].find("dingdong.wav"), std::string::npos) << rest[0];
    EXPECT_NE(rest[1].find(">O<"), std::string::npos) << rest[1];
    EXPECT_NE(rest[1].find("dingdong.wav"), std::string::npos) << rest[1];
    EXPECT_EQ(rest[2], body(change_rtp_dest_body("I", "T")));
    EXPECT_EQ(rest[3], body(change_rtp_dest_body("I", "O")));
    EXPECT_EQ(rest[4], body(change_rtp_dest_body("T", "I")));
    EXPECT_EQ(rest[5], body(change_rtp_dest_body("O", "I")));
    EXPECT_EQ(cell(legs, 5, "tap"), "barge");
    EXPECT_EQ(cell(legs, 5, "listener"), "");
}

TEST_F(intercept, teach_lets_only_the_target_hear_the_interceptor)
{
    ASSERT_TRUE(intercept_call(1, 5, "teach"));
    std::string answer;
    std::vector<std::string> rest = sent_after_answer(answer);
    EXPECT_NE(answer.find("SetDialogState"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("dingdong"), std::string::npos) << answer;
    ASSERT_EQ(rest.size(), 3u) << joined(rest);
    EXPECT_EQ(rest[0], body(change_rtp_dest_body("I", "T")));
    EXPECT_EQ(rest[1], body(change_rtp_dest_body("T", "I")));
    EXPECT_EQ(rest[2], body(change_rtp_dest_body("O", "I")));
    EXPECT_EQ(cell(legs, 5, "tap"), "teach");
}

TEST_F(intercept, listen_adds_the_interceptor_as_listener_of_the_target)
{
    ASSERT_TRUE(intercept_call(1, 5, "listen"));
    std::string answer;
    std::vector<std::string> rest = sent_after_answer(answer);
    EXPECT_NE(answer.find("SetDialogState"), std::string::npos) << answer;
    ASSERT_EQ(rest.size(), 1u) << joined(rest);
    EXPECT_EQ(rest[0], body(set_listener_body("T", "I", str())));
    EXPECT_EQ(cell(legs, 5, "tap"), "listen");
    // The cell holds the number of the target leg, 1; barge leaves it empty.
    EXPECT_EQ(cell(legs, 5, "listener"), "1");
    // The target may be either leg: the other one is the call's other.
    take_queued();
    ASSERT_TRUE(intercept_call(2, 5, "teach"));
    std::vector<std::string> sent = bodies();
    ASSERT_EQ(sent.size(), 4u) << joined(sent);
    // The answer is still at index 0 here, so index 3 is the third RTP change. With leg 2 as
    // target, the other party is T instead of O.
    EXPECT_EQ(sent[3], body(change_rtp_dest_body("T", "I")));
}

TEST_F(intercept, a_call_of_three_legs_is_not_intercepted)
{
    add_leg(6, 1, "third", 14, "connected");
    forget_log();
    EXPECT_FALSE(intercept_call(1, 5, "barge"));
    EXPECT_EQ(count_lines("Cannot intercept call because there are 3 call legs"), 1);
    // The refusal comes before the answer: not even a SetDialogState is queued.
    EXPECT_TRUE(take_queued().empty());
    EXPECT_EQ(cell(legs, 5, "tap"), "");
}

}  // namespace intercept_test
