// From outside, the priority a queue gives its calls: 41 calls queues 510 to
// 513 one after the other (`prio` empty, "0", "-3" and "2"; their agent has
// no phone, so each call waits until 41 hangs up); each call's line "ACD: Set
// priority to %d" in the daemon's log says 1, 1, 1 and 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hunt_daemon.h"

namespace acd_priority_daemon_test {

struct priority_case {
    const char* queue;
    const char* prio;      // the queue's `prio`
    const char* priority;  // the call's priority
};

const priority_case priority_cases[] = {{"510", "", "1"}, {"511", "0", "1"}, {"512", "-3", "1"}, {"513", "2", "2"}};

class acd_priority : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        for (const priority_case& c : priority_cases)
            write_account_rows(dir, atoi(c.queue), 1, "acds", c.queue, {{"agents", "201"}, {"prio", c.prio}});
    }
};

TEST_F(acd_priority, a_call_takes_the_queue_priority_and_at_least_one)
{
    int lines = 0;
    for (const priority_case& c : priority_cases) {
        SCOPED_TRACE(c.queue);
        std::string caller_folder;
        pid_t caller = start_queue_caller("uac_queue_caller_listening.xml", std::string("caller") + c.queue, "41", "41",
                                          c.queue, 1000, caller_folder);
        ASSERT_GT(caller, 0);
        EXPECT_EQ(sipp_exit_code(caller, 30), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
        lines++;
        ASSERT_TRUE(wait_log_count("ACD: Set priority to ", lines, 10)) << log_text();
        std::string want = std::string("ACD: Set priority to ") + c.priority;
        int with_value = 0;
        for (const priority_case& d : priority_cases) {
            with_value += std::string(d.priority) == c.priority;
            if (&d == &c)
                break;
        }
        EXPECT_EQ(count_in_log(want), with_value) << log_text();
        EXPECT_EQ(count_in_log("ACD: Set priority to "), lines) << log_text();
    }
}

}  // namespace acd_priority_daemon_test
