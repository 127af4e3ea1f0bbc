// From outside, the daemon up with extensions 41, 42 and 43 of localhost,
// none with a mailbox: 41 calls 42, and what 42's settings, 42's phone and
// the address book make of the call reaches 41 as the refusal's code and
// reason. One daemon per case, each case its own rows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/email_record.h"

namespace extension_call_refusals_daemon_test {

struct refusal_case {
    const char* name;
    row_cells callee;           // 42's extensions columns beside mb_enable "false"
    row_cells caller_extra;     // 43's extensions columns beside mb_enable "false"
    bool black_listed;          // the domain's address book has 41 as "black"
    const char* phone;          // 42's registered phone's scenario, "" for none
    const char* status;         // the status line 41 gets
    const char* logged;         // a line the daemon logs once, "" for none
    const char* mail = "";      // start of the subject of the one mail to 42, "" for none
};

const refusal_case refusal_cases[] = {
    {"do_not_disturb", {{"dnd", "true"}}, {}, false, "", "SIP/2.0 480 Temporarily Unavailable", "",
     "Missed call"},
    {"phone_busy", {}, {}, false, "tests/ivr/scenarios/uas_busy_callee.xml", "SIP/2.0 486 Busy Here", ""},
    {"no_answer_without_forward", {{"cfn_timeout", "3"}}, {}, false, "tests/ivr/scenarios/uas_ringing_until_cancel.xml",
     "SIP/2.0 408 Request Timeout", "Attendant: Timeout (noanswer)"},
    {"call_permission_refused", {{"pcall", "43"}}, {}, false, "", "SIP/2.0 403 Forbidden", ""},
    {"black_listed_caller", {}, {}, true, "", "SIP/2.0 486 Black listed Number",
     "Attendant: Caller 41 is on black list, dropping the call", "Call dropped"},
    {"forward_loop", {{"cfa", "43"}}, {{"cfa", "42"}}, false, "", "SIP/2.0 482 Loop Detected", ""},
    {"forward_to_itself", {{"cfa", "42"}}, {}, false, "", "SIP/2.0 480 Temporarily Unavailable",
     "Cannot redirect to myself"},
};

class extension_call_refusals : public extension_call_daemon_test,
                                public ::testing::WithParamInterface<refusal_case> {
protected:
    // A global sender; without an email server the mail stays in the spool.
    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() +
               "<email_from>pbx@localhost</email_from><email_global>true</email_global>";
    }

    void prepare_directory() override
    {
        const refusal_case& c = GetParam();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        row_cells no_mailbox = {{"mb_enable", "false"}};
        row_cells callee = no_mailbox;
        callee.push_back({"email_address", "ann@localhost"});
        callee.insert(callee.end(), c.callee.begin(), c.callee.end());
        row_cells third = no_mailbox;
        third.insert(third.end(), c.caller_extra.begin(), c.caller_extra.end());
        write_account_rows(dir, 41, 1, "extensions", "41", no_mailbox);
        write_account_rows(dir, 42, 1, "extensions", "42", callee);
        write_account_rows(dir, 43, 1, "extensions", "43", third);
        if (c.black_listed)
            write_row_file(dir, "adrbook", 1, {{"domain", "1"}, {"number", "41"}, {"type", "black"}});
    }

    // The final status line 41 got; empty when its scenario failed.
    std::string final_status()
    {
        if (sipp_result() != 0)
            return failure_text();
        for (const std::string& m : received())
            if (m.rfind("SIP/2.0 4", 0) == 0)
                return m.substr(0, m.find_first_of("\r\n"));
        return "";
    }
};

TEST_P(extension_call_refusals, the_caller_gets_the_refusal)
{
    const refusal_case& c = GetParam();
    pid_t phone = -1;
    std::string phone_folder;
    if (*c.phone) {
        phone = start_registered_phone(c.phone, phone_folder);
        ASSERT_GT(phone, 0);
    }
    // The address book is read in the background after the start.
    if (c.black_listed) {
        ASSERT_TRUE(wait_log("Table adrbook: Finished reading 1 rows", 30)) << log_text();
    }
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "42"});
    EXPECT_EQ(final_status(), c.status) << log_text();
    if (*c.logged) {
        EXPECT_TRUE(wait_log(c.logged, 10)) << log_text();
        EXPECT_EQ(count_in_log(c.logged), 1) << log_text();
    }
    std::vector<spooled_mail> mails = spooled_mails(dir);
    if (*c.mail) {
        ASSERT_EQ(mails.size(), 1u) << "one mail";
        EXPECT_EQ(mails[0].to, "<ann@localhost>");
        EXPECT_EQ(mails[0].subject.rfind(c.mail, 0), 0u) << mails[0].subject;
    }
    if (phone > 0) {
        EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    }
    if (std::string(c.name) == "no_answer_without_forward") {
        // The no-answer timer's 3 seconds from 41's INVITE to the refusal,
        // by the times sipp stamped on the messages.
        std::string trace = sipp_messages(folder());
        double invite = sipp_first_time(trace, false, "INVITE ");
        double refusal = sipp_first_time(trace, true, "SIP/2.0 408 ");
        ASSERT_GT(invite, 0) << trace;
        ASSERT_GT(refusal, 0) << trace;
        EXPECT_NEAR(refusal - invite, 3.0, 0.5) << trace << log_text();
    }
    // Nothing of the call is left.
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, extension_call_refusals, ::testing::ValuesIn(refusal_cases),
                         [](const ::testing::TestParamInfo<refusal_case>& info) { return info.param.name; });

}  // namespace extension_call_refusals_daemon_test
