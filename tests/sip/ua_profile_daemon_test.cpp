// Phone profile subscriptions through the running daemon, with profile
// multicast switched on: sipp subscribes to ua-profile as a phone of vendor
// OEM and gets 200 with Expires 0, then the NOTIFY with the profile URL of
// the definition whose vendor expression is "oem"; with two Contacts it gets
// 404 "Unsupported User-Agent".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "router_daemon_util.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"

namespace ua_profile_daemon_test {

using namespace router_daemon_util;

class ua_profile_daemon : public router_daemon {
protected:
    int phone_port = 0;
    pid_t sipp = -1;

    void SetUp() override
    {
        setenv("PBX_TEST_PNP",
               "a-acme\tacme\t\t\thttp://wrong/\ttext/plain\n"
               "b-oem\toem\t\t\thttp://{ip-adr}:{http-port}/{path}/{mac}.cfg\tapplication/url\n",
               1);
        more_settings = "<sip_mcast_net>true</sip_mcast_net>";
        router_daemon::SetUp();
        phone_port = free_tcp_udp_port();
    }
    void TearDown() override
    {
        unsetenv("PBX_TEST_PNP");
        if (sipp > 0)
            stop(sipp);
        router_daemon::TearDown();
    }
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }
    // sipp's exit code for one run of the scenario, and what it received.
    int run_phone(const std::string& scenario, std::vector<std::string>& got)
    {
        sipp = sipp_start(scenario, phone_port, folder(), sip_port);
        int code = sipp_exit_code(sipp, 40);
        if (code >= 0)
            sipp = -1;
        got = sipp_received_messages(sipp_messages(folder()));
        return code;
    }
    std::string failure_text() const
    {
        return slurp_file(folder() + "/sipp.txt") + sipp_messages(folder()) + log_text();
    }
};

TEST_F(ua_profile_daemon, a_matching_phone_gets_expires_0_and_its_profile_url)
{
    std::vector<std::string> got;
    ASSERT_EQ(run_phone("tests/sip/scenarios/ua_profile_subscribe.xml", got), 0) << failure_text();
    std::string ok, notify;
    for (const std::string& m : got) {
        if (sip_first_line(m).rfind("SIP/2.0 200", 0) == 0)
            ok = m;
        if (sip_first_line(m).rfind("NOTIFY ", 0) == 0)
            notify = m;
    }
    EXPECT_EQ(sip_first_line(ok), "SIP/2.0 200 Ok") << failure_text();
    EXPECT_EQ(sip_header_of(ok, "Expires"), "0");
    EXPECT_EQ(sip_first_line(notify), "NOTIFY sip:phone@127.0.0.1:" + std::to_string(phone_port) + " SIP/2.0");
    EXPECT_EQ(sip_header_of(notify, "Subscription-State"), "terminated;reason=noresource");
    EXPECT_EQ(sip_header_of(notify, "Event"), "ua-profile");
    EXPECT_EQ(sip_header_of(notify, "Content-Type"), "application/url");
    std::string body = sip_body_of(notify);
    body = body.substr(0, body.find_first_of("\r\n"));
    EXPECT_EQ(body.rfind("http://127.0.0.1:", 0), 0u) << body;
    EXPECT_NE(body.find("/prov/000413A1B2C3.cfg"), std::string::npos) << body;
}

TEST_F(ua_profile_daemon, two_contacts_are_refused)
{
    std::vector<std::string> got;
    ASSERT_EQ(run_phone("tests/sip/scenarios/ua_profile_two_contacts.xml", got), 0) << failure_text();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(sip_first_line(got[0]), "SIP/2.0 404 Unsupported User-Agent");
}

} // namespace ua_profile_daemon_test
