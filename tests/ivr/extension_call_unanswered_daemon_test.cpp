// From outside, calls to extension 42 that nobody answers: with a mailbox
// and a mailbox time of 2 seconds the call goes to 42's mailbox for "no
// answer" once the time has run out, and the caller who hangs up during its
// greeting leaves a missed call mail and no message; without a mailbox, a caller who hangs
// up while 42's phone rings leaves a missed call: the call's record says
// "missed" and one missed-call mail goes to 42.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/email_record.h"

namespace extension_call_unanswered_daemon_test {

class extension_call_unanswered : public extension_call_daemon_test {
protected:
    virtual row_cells callee_columns() const = 0;

    // A global sender; without an email server the mail stays in the spool.
    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() +
               "<email_from>pbx@localhost</email_from><email_global>true</email_global>";
    }

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        write_account_rows(dir, 42, 1, "extensions", "42", callee_columns());
        // The mailbox's greeting lasts as long as its prompts.
        copy_audio();
    }

    // 41 calls 42, whose phone rings until it is cancelled, and hangs up
    // after the milliseconds (of ringing, or once answered with the
    // scenario uac_extension_call_held_on); the seconds the call lasted.
    double call_and_hang_up(int wait_ms,
                            const std::string& scenario = "tests/ivr/scenarios/uac_extension_call_cancelled.xml")
    {
        std::string phone_folder;
        pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
        EXPECT_GT(phone, 0);
        auto started = std::chrono::steady_clock::now();
        sipp = sipp_start(scenario, sipp_port, folder(), sip_port, {"-d", std::to_string(wait_ms)});
        EXPECT_EQ(sipp_result(), 0) << "41 hears the ringing and hangs up\n" << failure_text();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42's phone rings and is cancelled\n"
                                                << slurp_file(phone_folder + "/sipp.txt") << log_text();
        return seconds;
    }

    // The one record of the call, waiting for it up to 10 s.
    std::string call_record()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < 100 && rows.empty(); i++) {
            usleep(100000);
            rows = rows_of("cdri");
        }
        EXPECT_EQ(rows.size(), 1u) << log_text();
        return rows.empty() ? std::string() : rows[0];
    }
};

class mailbox_on_no_answer : public extension_call_unanswered {
protected:
    row_cells callee_columns() const override { return {{"mb_timeout", "2"}, {"email_address", "ann@localhost"}}; }
};

TEST_F(mailbox_on_no_answer, the_call_goes_to_the_mailbox_when_the_mailbox_time_runs_out)
{
    // The mailbox answers with its greeting; the caller leaves during it.
    call_and_hang_up(1500, "tests/ivr/scenarios/uac_extension_call_held_on.xml");
    EXPECT_TRUE(wait_log("Attendant: Timeout (mailbox)", 10)) << log_text();
    EXPECT_TRUE(wait_log("Play audio_en/mb_this_is_the_mailbox_of.wav audio_en/bi_4.wav audio_en/bi_2.wav "
                         "audio_en/mb_leave_msg_after_tone.wav audio_moh/mb_beep.wav",
                         10))
        << log_text();
    std::vector<std::string> records;
    for (int i = 0; i < 100 && records.empty(); i++) {
        usleep(100000);
        records = rows_of("cdri");
    }
    std::string all_records;
    for (const std::string& r : records)
        all_records += r;
    EXPECT_NE(all_records.find(" y=mailbox\n"), std::string::npos) << all_records;
    std::vector<spooled_mail> mails;
    for (int i = 0; i < 100 && mails.empty(); i++) {
        usleep(100000);
        mails = spooled_mails(dir);
    }
    ASSERT_EQ(mails.size(), 1u) << "one missed-call mail\n" << log_text();
    EXPECT_EQ(mails[0].to, "<ann@localhost>");
    EXPECT_TRUE(rows_of("messages").empty()) << "no message left";
}

class missed_call : public extension_call_unanswered {
protected:
    row_cells callee_columns() const override { return {{"mb_enable", "false"}, {"email_address", "ann@localhost"}}; }
};

TEST_F(missed_call, a_caller_hanging_up_while_the_phone_rings_leaves_a_missed_call)
{
    call_and_hang_up(1000);
    std::string record = call_record();
    EXPECT_NE(record.find(" r=missed "), std::string::npos) << record;
    EXPECT_NE(record.find(" y=attendant\n"), std::string::npos) << record;
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u) << "one mail";
    EXPECT_EQ(mails[0].to, "<ann@localhost>");
    EXPECT_EQ(count_in_log("Attendant: Timeout (mailbox)"), 0);
}

}  // namespace extension_call_unanswered_daemon_test
