// From outside, a call from 41 to ACD queue 500 whose agents are not
// registered and whose callers wait at most five seconds (`wait_dest` 203):
// the queue answers the caller, 203's phone gets the INVITE five seconds
// (within half a second) after the caller's, and the queue's call record
// carries the end reason "rw".
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/table_rows.h"

namespace acd_wait_daemon_test {

class acd_wait : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201 202"}, {"wait_time", "5"}, {"wait_dest", "203"}, {"delay", "3"}});
    }

    // The end reason of the first call record that has one (up to 15 s).
    std::string record_reason() const
    {
        for (int i = 0; i < 60; i++) {
            for (const dumped_row& r : read_table_rows(dir, "cdri"))
                if (r.count("r") && !r.at("r").empty())
                    return r.at("r");
            usleep(250000);
        }
        return "<none>";
    }
};

TEST_F(acd_wait, a_caller_who_waits_too_long_goes_to_the_wait_destination)
{
    std::string caller_pcap = folder() + "/caller.pcap";
    std::string callee_pcap = folder() + "/callee.pcap";
    ASSERT_TRUE(write_rtp_pcap(caller_pcap, 150, 0x42));
    ASSERT_TRUE(write_rtp_pcap(callee_pcap, 150, 0xc2));
    std::string phone_folder;
    pid_t phone = start_member(203, "tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                               {"-key", "pcap", callee_pcap, "-mi", "127.0.0.1", "-mp",
                                std::to_string(free_media_port()), "-d", "1000"});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/distribution/scenarios/uac_queue_call_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "500", "-key", "pcap", caller_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();

    std::string caller = sipp_messages(folder());
    std::string callee = sipp_messages(phone_folder);
    double sent = sipp_first_time(caller, false, "INVITE ");
    double rung = sipp_first_time(callee, true, "INVITE ");
    ASSERT_GT(sent, 0) << caller;
    ASSERT_GT(rung, 0) << callee;
    EXPECT_NEAR(rung - sent, 5.0, 0.5) << caller << callee;
    EXPECT_EQ(count_in_log("ACD: Caller waited too long, redirecting to 203"), 1) << log_text();
    EXPECT_EQ(record_reason(), "rw") << log_text();
}

}  // namespace acd_wait_daemon_test
