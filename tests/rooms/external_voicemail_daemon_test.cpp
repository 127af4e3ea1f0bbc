// From outside, a domain whose mailboxes are an external voicemail: its
// `voicemail` names the number 2125550199, which the dial plan sends to the
// trunk "prov" (a sipp provider refusing the call busy). 41 calls 42, whose
// phone rings; when 42's mailbox time (2 s) runs out the call goes to the
// mailbox for "no answer", which hands it to the trunk: the provider's
// INVITE carries the Diversion of 42 with that reason, in the tel form with
// the setting diversion_style empty or "SIP" and in the SIP form with "sip";
// the daemon logs the redirection.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/sipp_trace.h"

namespace external_voicemail_daemon_test {

struct style_case {
    const char* name;
    const char* style;      // the setting diversion_style
    const char* party;      // the start of the Diversion value
};

const style_case style_cases[] = {
    {"tel_form_by_default", "", "<tel:42>"},
    {"sip_form", "sip", "<sip:42@localhost>"},
    {"tel_form_for_another_case", "SIP", "<tel:42>"},
};

class external_voicemail : public extension_call_daemon_test, public ::testing::WithParamInterface<style_case> {
protected:
    int trunk_port = 0;

    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() + "<diversion_style>" + GetParam().style +
               "</diversion_style>";
    }

    void prepare_directory() override
    {
        trunk_port = free_tcp_udp_port();
        write_domain_rows(dir, 1, "localhost",
                          {{"default_dialplan", "1"}, {"voicemail", "2125550199"}, {"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"mb_timeout", "2"}});
        // The core sends a Diversion to a trunk that redirects.
        write_row_file(dir, "trunks", 1,
                       {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"}, {"redirect", "true"},
                        {"reg_registrar", "127.0.0.1:" + std::to_string(trunk_port)}});
        write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan_entry", 1,
                       {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "212*"},
                        {"replacement", "212*"}});
    }
};

TEST_P(external_voicemail, the_trunk_gets_the_call_with_the_diversion_of_the_mailbox)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    std::string provider_folder = folder() + "/provider";
    mkdir(provider_folder.c_str(), 0700);
    pid_t provider = sipp_start_with("tests/ivr/scenarios/uas_trunk_busy.xml", trunk_port, provider_folder, 0,
                                     {"-mp", std::to_string(free_media_port())});
    ASSERT_GT(provider, 0);
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_held_on.xml", sipp_port, folder(), sip_port,
                      {"-d", "8000"});
    sipp_result();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << "the provider gets the INVITE and refuses it\n"
                                               << slurp_file(provider_folder + "/sipp.txt") << log_text();
    std::string invite;
    for (const std::string& m : sipp_received_messages(sipp_messages(provider_folder)))
        if (m.rfind("INVITE ", 0) == 0 && invite.empty())
            invite = m;
    EXPECT_EQ(sip_first_line(invite).rfind("INVITE sip:2125550199@127.0.0.1:" + std::to_string(trunk_port), 0), 0u)
        << invite;
    std::string diversion = sip_header_of(invite, "Diversion");
    EXPECT_EQ(diversion.rfind(GetParam().party, 0), 0u) << diversion << "\n" << invite;
    EXPECT_NE(diversion.find(">;reason=no-answer;screen=no;privacy=off"), std::string::npos) << diversion;
    EXPECT_TRUE(wait_log("Redirecting to external voicemail account 42 destination sip:2125550199@localhost", 5))
        << log_text();
    if (running(phone))
        stop(phone);
    if (running(provider))
        stop(provider);
}

INSTANTIATE_TEST_SUITE_P(styles, external_voicemail, ::testing::ValuesIn(style_cases),
                         [](const ::testing::TestParamInfo<style_case>& info) { return info.param.name; });

}  // namespace external_voicemail_daemon_test
