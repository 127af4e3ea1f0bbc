// From outside, the daemon up with a domain and an extension in its rows:
// the application's dialog policy decides what a SIP caller meets. An
// extension spelling its domain in upper case is challenged with the realm
// in lower case, and the extension's password never reaches the log.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/row_files.h"

namespace dialog_policy_daemon_test {

class dialog_policy_daemon : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return ""; }
    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "secret-of-41"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"password", "secret-of-42"}});
    }
};

TEST_F(dialog_policy_daemon, an_extension_is_challenged_in_its_lower_case_realm)
{
    ASSERT_EQ(run_sipp("tests/calls/scenarios/uac_challenged_by_policy.xml"), 0) << failure_text();
    // sipp checked the realm of the challenge; the core knows it only from
    // the application's answer.
    EXPECT_EQ(log_text().find("secret-of-41"), std::string::npos) << "the password stays out of the log";
}

TEST_F(dialog_policy_daemon, the_policy_record_holds_the_display_unchanged)
{
    ASSERT_EQ(run_sipp("tests/calls/scenarios/uac_quoted_display_refused.xml"), 0) << failure_text();
    ASSERT_TRUE(wait_log("Dialog policy asked: GetDialogPolicy|", 10)) << log_text();
    std::string log = log_text();
    size_t at = log.find("Dialog policy asked: GetDialogPolicy|");
    std::string record = log.substr(at, log.find('\n', at) - at);
    std::string from = "|From=\"a\\\"<b&\" <sip:3001@127.0.0.1:" + std::to_string(sipp_port) + ">;tag=";
    EXPECT_NE(record.find(from), std::string::npos) << record;
}

}  // namespace dialog_policy_daemon_test
