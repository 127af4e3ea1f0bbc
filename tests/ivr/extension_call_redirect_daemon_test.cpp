// From outside, the daemon up with extensions 41, 42 and 43 of localhost,
// none with a mailbox: 41 calls 42, whose phone rings and then redirects the
// call with 302. A Contact naming 43 of the domain rings 43's phone; one
// naming a number of the domain that no account has is an outside number,
// redirected to through the dial plan: the domain's trunk (a sipp provider
// that refuses the call busy) gets the INVITE for it; one naming another
// host gets the unavailable handling (no mailbox: 480 to 41), even though an
// unknown host otherwise falls back to the domain localhost, and nothing
// reaches the trunk. The phones' INVITEs carry no asserted or preferred
// identity.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/sipp_trace.h"

namespace extension_call_redirect_daemon_test {

struct redirect_case {
    const char* name;
    const char* contact;        // the Contact of 42's 302
    bool rings_43;              // 43's phone gets the call
    const char* status;         // the final status line 41 gets, "" when not checked
    const char* logged;         // a line the daemon logs, "" for none
    bool to_trunk;              // the trunk's provider gets an INVITE for 2125550199
};

const redirect_case redirect_cases[] = {
    {"to_another_extension", "sip:43@localhost", true, "", "Attendant: Redirect to 43", false},
    {"to_an_outside_number", "sip:2125550199@localhost", false, "",
     "Attendant: Redirecting to external number 2125550199", true},
    {"to_another_host", "sip:43@elsewhere.example", false, "SIP/2.0 480 Temporarily Unavailable", "", false},
};

class extension_call_redirect : public extension_call_daemon_test,
                                public ::testing::WithParamInterface<redirect_case> {
protected:
    int trunk_port = 0;

    // localhost's dial plan sends the numbers starting 212 to trunk "prov",
    // a gateway whose provider is a sipp peer on trunk_port.
    void prepare_directory() override
    {
        trunk_port = free_tcp_udp_port();
        write_domain_rows(dir, 1, "localhost", {{"default_dialplan", "1"}});
        row_cells no_mailbox = {{"mb_enable", "false"}};
        for (int id : {41, 42, 43})
            write_account_rows(dir, id, 1, "extensions", std::to_string(id), no_mailbox);
        write_row_file(dir, "trunks", 1,
                       {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"},
                        {"reg_registrar", "127.0.0.1:" + std::to_string(trunk_port)}});
        write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan_entry", 1,
                       {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "212*"},
                        {"replacement", "212*"}});
    }

    // The trunk's provider, refusing every call busy; its sipp process.
    pid_t start_provider(std::string& out_folder)
    {
        out_folder = folder() + "/provider";
        mkdir(out_folder.c_str(), 0700);
        return sipp_start_with("tests/ivr/scenarios/uas_trunk_busy.xml", trunk_port, out_folder, 0,
                               {"-mp", std::to_string(free_media_port())});
    }

    // 43 registers a phone that rings until it is cancelled; its sipp process.
    pid_t start_phone_43(std::string& out_folder)
    {
        out_folder = folder() + "/phone-43";
        mkdir(out_folder.c_str(), 0700);
        int phone_port = free_tcp_udp_port();
        pid_t phone = sipp_start("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_port, out_folder, 0);
        std::string register_folder = folder() + "/register-43";
        mkdir(register_folder.c_str(), 0700);
        pid_t registering =
            sipp_start("tests/ivr/scenarios/uac_register_user.xml", free_tcp_udp_port(), register_folder, sip_port,
                       {"-key", "user", "43", "-key", "phone_port", std::to_string(phone_port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        return phone;
    }
};

TEST_P(extension_call_redirect, a_302_of_the_ringing_phone_is_followed)
{
    const redirect_case& c = GetParam();
    std::string folder_42, folder_43;
    pid_t phone_42 = start_registered_phone("tests/ivr/scenarios/uas_redirecting_callee.xml", folder_42,
                                            {"-key", "contact", c.contact});
    ASSERT_GT(phone_42, 0);
    pid_t phone_43 = start_phone_43(folder_43);
    ASSERT_GT(phone_43, 0);
    std::string provider_folder;
    pid_t provider = start_provider(provider_folder);
    ASSERT_GT(provider, 0);
    if (c.to_trunk) {
        // 41 is answered with the hold message while the number is dialled;
        // the provider's refusal ends the call (41's run is not checked).
        sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_held_on.xml", sipp_port, folder(), sip_port,
                          {"-d", "8000"});
        sipp_result();
    } else if (c.rings_43) {
        // 41 listens for 4 s while 43 rings, then hangs up.
        sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_cancelled.xml", sipp_port, folder(), sip_port,
                          {"-d", "4000"});
        EXPECT_EQ(sipp_result(), 0) << "41 hears the call go on and hangs up\n" << failure_text();
    } else {
        sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_refused.xml", sipp_port, folder(), sip_port,
                          {"-key", "from", "41", "-key", "to", "42"});
        sipp_result();
        std::string status;
        for (const std::string& m : received())
            if (m.rfind("SIP/2.0 4", 0) == 0 && status.empty())
                status = m.substr(0, m.find_first_of("\r\n"));
        if (*c.status) {
            EXPECT_EQ(status, c.status) << failure_text() << log_text();
        }
    }
    EXPECT_EQ(sipp_exit_code(phone_42, 20), 0) << "42's phone redirects\n"
                                               << slurp_file(folder_42 + "/sipp.txt") << log_text();
    // A ringing leg names the caller in From only: no asserted identity.
    int invites = 0;
    for (const std::string& m : sipp_received_messages(sipp_messages(folder_42)))
        if (m.rfind("INVITE ", 0) == 0) {
            invites++;
            EXPECT_EQ(sip_header_of(m, "P-Asserted-Identity"), "") << m;
            EXPECT_EQ(sip_header_of(m, "P-Preferred-Identity"), "") << m;
        }
    EXPECT_EQ(invites, 1) << sipp_messages(folder_42);
    if (*c.logged) {
        EXPECT_TRUE(wait_log(c.logged, 10)) << log_text();
    }
    if (c.rings_43) {
        EXPECT_EQ(sipp_exit_code(phone_43, 20), 0) << "43's phone rings and is cancelled\n"
                                                   << slurp_file(folder_43 + "/sipp.txt") << log_text();
    } else {
        EXPECT_TRUE(running(phone_43)) << "43's phone got nothing\n" << slurp_file(folder_43 + "/sipp.txt");
    }
    if (c.to_trunk) {
        EXPECT_EQ(sipp_exit_code(provider, 20), 0) << "the provider gets the INVITE and refuses it\n"
                                                   << slurp_file(provider_folder + "/sipp.txt") << failure_text();
        std::string invite;
        for (const std::string& m : sipp_received_messages(sipp_messages(provider_folder)))
            if (m.rfind("INVITE ", 0) == 0 && invite.empty())
                invite = m;
        EXPECT_EQ(sip_first_line(invite).rfind("INVITE sip:2125550199@127.0.0.1:" + std::to_string(trunk_port), 0),
                  0u)
            << invite;
    } else {
        EXPECT_TRUE(running(provider)) << "the provider got nothing\n" << sipp_messages(provider_folder);
        EXPECT_EQ(sipp_messages(provider_folder).find("INVITE "), std::string::npos)
            << sipp_messages(provider_folder);
    }
    if (running(provider))
        stop(provider);
}

INSTANTIATE_TEST_SUITE_P(cases, extension_call_redirect, ::testing::ValuesIn(redirect_cases),
                         [](const ::testing::TestParamInfo<redirect_case>& info) { return info.param.name; });

}  // namespace extension_call_redirect_daemon_test
