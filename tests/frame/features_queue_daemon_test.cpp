// The ACD queue of doc/features.xml with real phones: baresip 203 and 204
// log in to queue 500 with *64500 (the queue's `agents` lists them), the
// callers 201 and 202 dial 500 one after the other and each reaches one of
// the agents (each agent answers one); 203 logs out with *65500 and the
// next caller reaches 204 while 203 does not ring.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/baresip_peer.h"
#include "tests/common/features_scenario.h"

namespace features_queue_daemon_test {

class features_queue : public features_scenario_test {
protected:
    void SetUp() override
    {
        features_scenario_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_with_phones({201, 202, 203, 204}));
    }

    // The queue's logged-in agents.
    std::string agents() const
    {
        std::string row = slurp_file(details_file("500"));
        size_t from = row.find("<agents>");
        if (from == std::string::npos)
            return "";
        from += 8;
        return row.substr(from, row.find("</agents>", from) - from);
    }

    bool wait_agents(const std::string& wanted, int seconds) const
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (agents() == wanted)
                return true;
            usleep(100000);
        }
        return false;
    }

    // Until one of the agents has answered one more call than before; the
    // index of the one that did (0: 203, 1: 204), -1 after seconds.
    int wait_agent_answer(const int before[2], int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (events(phone_203, "CALL_ESTABLISHED") > before[0])
                return 0;
            if (events(phone_204, "CALL_ESTABLISHED") > before[1])
                return 1;
            usleep(100000);
        }
        return -1;
    }
};

TEST_F(features_queue, each_caller_reaches_an_agent_and_a_logout_leaves_the_queue_to_the_other)
{
    ASSERT_TRUE(dial_code(phone_203, "*64500")) << phone_203.control_text() << log_text();
    ASSERT_TRUE(dial_code(phone_204, "*64500")) << phone_204.control_text() << log_text();
    EXPECT_TRUE(wait_agents("204 203", 10) || wait_agents("203 204", 1)) << agents() << "\n" << log_text();

    // Two callers at once: each agent answers one of them.
    int before[2] = {events(phone_203, "CALL_ESTABLISHED"), events(phone_204, "CALL_ESTABLISHED")};
    ASSERT_TRUE(phone_201.dial("sip:500@localhost"));
    int first = wait_agent_answer(before, 60);
    ASSERT_GE(first, 0) << phone_201.control_text() << log_text();
    // Counted before the dial: the other agent may answer at once.
    int after_first[2] = {events(phone_203, "CALL_ESTABLISHED"), events(phone_204, "CALL_ESTABLISHED")};
    ASSERT_TRUE(phone_202.dial("sip:500@localhost"));
    int second = wait_agent_answer(after_first, 60);
    EXPECT_EQ(second, 1 - first) << "the other agent takes the second caller\n" << log_text();
    EXPECT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 10)) << phone_201.control_text();
    EXPECT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 10)) << phone_202.control_text();
    int closed_203 = events(phone_203, "CALL_CLOSED"), closed_204 = events(phone_204, "CALL_CLOSED");
    phone_201.hangup();
    phone_202.hangup();
    EXPECT_TRUE(wait_more(phone_203, "CALL_CLOSED", closed_203, 20)) << phone_203.control_text();
    EXPECT_TRUE(wait_more(phone_204, "CALL_CLOSED", closed_204, 20)) << phone_204.control_text();

    // 203 logs out: the next caller reaches 204 and 203 does not ring.
    ASSERT_TRUE(dial_code(phone_203, "*65500")) << phone_203.control_text() << log_text();
    EXPECT_TRUE(wait_agents("204", 10)) << agents() << "\n" << log_text();
    int rung_203 = phone_203.count("\"direction\":\"incoming\"");
    int again[2] = {events(phone_203, "CALL_ESTABLISHED"), events(phone_204, "CALL_ESTABLISHED")};
    int closed_201 = events(phone_201, "CALL_CLOSED");
    ASSERT_TRUE(phone_201.dial("sip:500@localhost"));
    EXPECT_EQ(wait_agent_answer(again, 60), 1) << log_text();
    EXPECT_EQ(phone_203.count("\"direction\":\"incoming\""), rung_203) << phone_203.control_text();
    phone_201.hangup();
    EXPECT_TRUE(wait_more(phone_201, "CALL_CLOSED", closed_201, 20));
}

}  // namespace features_queue_daemon_test
