// From outside, two agents of ACD queue 500 rung in one stage (`speed_limit`
// 2) that both answer at once: their answers cross, the first one taken is
// bridged with the caller and talks until the caller hangs up; the other is
// ended at once (ACK and BYE) and never reaches the queue as an agent (one
// "ACD: Connected agent" line). The late answer finds its leg already ended
// by the first answer, so the queue's own "ACD: Call already connected"
// guard is not reached from outside (it is shown in-process).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "hunt_daemon.h"

namespace acd_second_answer_daemon_test {

class acd_second_answer : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201 202"}, {"all_agents", "201 202"}, {"algorithm", "list"},
                            {"speed_limit", "2"}, {"delay", "3"}});
    }
};

TEST_F(acd_second_answer, the_answer_that_comes_second_is_refused_and_ended)
{
    std::string folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        phones[i] = start_member(201 + i, "tests/distribution/scenarios/uas_answering_at_once.xml", folders[i],
                                 {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
        ASSERT_GT(phones[i], 0);
    }
    std::string caller_folder;
    pid_t caller =
        start_queue_caller("uac_queue_caller_listening.xml", "caller", "41", "41", "500", 6000, caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 201 + i << "\n" << slurp_file(folders[i] + "/sipp.txt")
                                                    << log_text();
    std::string traces[2] = {sipp_messages(folders[0]), sipp_messages(folders[1])};
    // The agent whose answer was taken talks until 41 hangs up (six
    // seconds); the other is ended at once.
    int quick = 0, talked = 0;
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(count_requests(traces[i], "INVITE"), 1) << traces[i];
        EXPECT_EQ(count_requests(traces[i], "BYE"), 1) << traces[i];
        double invite = sipp_first_time(traces[i], true, "INVITE ");
        double bye = sipp_first_time(traces[i], true, "BYE ");
        ASSERT_GT(invite, 0) << traces[i];
        ASSERT_GT(bye, 0) << traces[i];
        quick += bye - invite < 2.5;
        talked += bye - invite > 4.0;
    }
    EXPECT_EQ(quick, 1) << traces[0] << traces[1] << log_text();
    EXPECT_EQ(talked, 1) << traces[0] << traces[1] << log_text();
    EXPECT_EQ(count_in_log("ACD: Connected agent"), 1) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace acd_second_answer_daemon_test
