// From outside, hunt group 400 rings 202's cell phone 0401234567 (202 has
// `cell_hunt` "true" and no phone of its own) through trunk "prov", whose
// provider refuses 503; prov's failover rule "only_5xx" sends the same
// number on through the next dial-plan entry, trunk "second", which refuses
// 503 too. The group's member then has failed: the next stage (203's phone)
// starts at once, not after stage 1's six seconds; stage 2 ends the call
// with 486 after its two seconds. The same for a stage entry that is a plain
// number.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "hunt_daemon.h"

namespace hunt_trunk_daemon_test {

class hunt_trunk : public hunt_daemon_test {
protected:
    int first_port = 0;
    int second_port = 0;

    row_cells group_cells() const override
    {
        return {{"st1_ext", "202"}, {"st1_dur", "6"}, {"st2_ext", "203"}, {"st2_dur", "2"}};
    }
    void prepare_directory() override
    {
        first_port = free_tcp_udp_port();
        second_port = free_tcp_udp_port();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}, {"default_dialplan", "1"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        write_account_rows(dir, 202, 1, "extensions", "202",
                           {{"mb_enable", "false"}, {"cell_hunt", "true"}, {"cell_dis", "0401234567"}});
        write_account_rows(dir, 203, 1, "extensions", "203", {{"mb_enable", "false"}});
        write_account_rows(dir, 400, 1, "hunts", "400", group_cells());
        write_row_file(dir, "trunks", 1,
                       {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"}, {"failover", "only_5xx"},
                        {"reg_registrar", "127.0.0.1:" + std::to_string(first_port)}});
        write_row_file(dir, "trunks", 2,
                       {{"name", "second"}, {"type", "gateway"}, {"domain", "1"},
                        {"reg_registrar", "127.0.0.1:" + std::to_string(second_port)}});
        write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan_entry", 1,
                       {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "0*"}, {"replacement", "0*"}});
        write_row_file(dir, "dial_plan_entry", 2,
                       {{"id", "1"}, {"preference", "20"}, {"trunk", "2"}, {"pattern", "0*"}, {"replacement", "0*"}});
    }

    // A provider on the port refusing every call with 503, in its folder.
    pid_t start_provider(int port, const std::string& name, std::string& out_folder)
    {
        std::string text = slurp_file(std::string(PBX_SOURCE_DIR) +
                                      "/tests/trunkcalls/scenarios/uas_trunk_refuses_template.xml");
        for (size_t at = text.find("@CODE@ @REASON@"); at != std::string::npos; at = text.find("@CODE@ @REASON@"))
            text.replace(at, 15, "503 Service Unavailable");
        out_folder = folder() + "/" + name;
        mkdir(out_folder.c_str(), 0700);
        std::string scenario = out_folder + "/refusing.xml";
        write_text_file(scenario, text);
        return sipp_start_with(scenario, port, out_folder, 0, {"-mp", std::to_string(free_media_port())});
    }

public:
    void run_and_check();
};

TEST_F(hunt_trunk, the_cell_phone_fails_over_with_the_same_number_then_the_next_stage_starts)
{
    run_and_check();
}

// A stage entry that names no account is a number for the dial plan: the
// group rings it through the trunks as it rings a cell phone.
class hunt_trunk_number : public hunt_trunk {
protected:
    row_cells group_cells() const override
    {
        return {{"st1_ext", "0401234567"}, {"st1_dur", "6"}, {"st2_ext", "203"}, {"st2_dur", "2"}};
    }
};

TEST_F(hunt_trunk_number, a_plain_number_rings_through_the_trunk_and_fails_over)
{
    run_and_check();
}

void hunt_trunk::run_and_check()
{
    std::string first_folder, second_folder, phone_folder;
    pid_t first = start_provider(first_port, "prov", first_folder);
    pid_t second = start_provider(second_port, "second", second_folder);
    pid_t phone = start_member(203, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "400"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(first, 20), 0) << slurp_file(first_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(second, 20), 0) << slurp_file(second_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();

    // The same number through each trunk.
    for (const std::string& f : {first_folder, second_folder}) {
        std::string trace = sipp_messages(f);
        EXPECT_EQ(count_requests(trace, "INVITE"), 1) << trace;
        EXPECT_NE(trace.find("INVITE sip:0401234567@"), std::string::npos) << trace;
    }
    std::string caller = sipp_messages(folder());
    double invite = sipp_first_time(caller, false, "INVITE ");
    double busy = sipp_first_time(caller, true, "SIP/2.0 486 Busy Here");
    double ringing_203 = sipp_first_time(sipp_messages(phone_folder), true, "INVITE ");
    ASSERT_GT(invite, 0) << caller;
    ASSERT_GT(ringing_203, 0) << log_text();
    EXPECT_LT(ringing_203 - invite, 3.0) << "the failure moved on, not stage 1's timer\n" << log_text();
    EXPECT_NEAR(busy - ringing_203, 2.0, 0.5) << caller;
    EXPECT_EQ(count_in_log("Hunt member returns error code (2 members)"), 1) << log_text();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace hunt_trunk_daemon_test
