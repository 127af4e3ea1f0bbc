// Ringing an account's registrations in the running daemon: three
// registrations of alice, each with its Contact at a sipp phone, rung by the
// test bus client ("!Ring", which hands the rows in ascending order to the
// call model's ring_registrations): each phone gets one INVITE to its own
// Contact, under a Call-ID of our own, and the core starts them in row order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>

#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/registrar/register_daemon_fixture.h"

namespace ring_registrations_daemon_test {

using namespace register_daemon_fixture;

class ring_registrations_daemon : public register_daemon {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        write_alice_account();
        start_with("");
    }
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }
};

TEST_F(ring_registrations_daemon, three_registrations_get_one_invite_each_in_row_order)
{
    udp_phone registering;
    pid_t phones[3];
    std::string contacts[3], folders[3];
    for (int i = 0; i < 3; i++) {
        int sipp_port = free_tcp_udp_port();
        folders[i] = folder() + "/phone" + std::to_string(i);
        ASSERT_EQ(mkdir(folders[i].c_str(), 0700), 0);
        register_message m;
        m.call_id = "reg-ring-" + std::to_string(i);
        contacts[i] = "sip:alice@127.0.0.1:" + std::to_string(sipp_port);
        m.contact = contacts[i];
        ASSERT_EQ(status_line(register_with_digest(registering, m)), "SIP/2.0 200 Ok") << log_text();
        phones[i] = sipp_start("tests/registrar/scenarios/busy_phone_uas.xml", sipp_port, folders[i]);
    }
    send_all(bus.fd, "!Ring\taccount=1\tfrom=<sip:bob@127.0.0.1>\tto=<sip:alice@127.0.0.1>\n");
    std::set<std::string> call_ids;
    size_t last_position = 0;
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(sipp_exit_code(phones[i], 30), 0) << slurp_file(folders[i] + "/sipp.txt") << log_text();
        std::vector<std::string> got = sipp_received_messages(sipp_messages(folders[i]));
        ASSERT_GE(got.size(), 1u);
        EXPECT_EQ(sip_first_line(got[0]), "INVITE " + contacts[i] + " SIP/2.0") << got[0];
        std::string call_id = sip_header_of(got[0], "Call-ID");
        EXPECT_TRUE(std::regex_match(call_id, std::regex("[0-9a-f]{8}@pbx"))) << call_id;
        call_ids.insert(call_id);
        // The core takes up the StartDialog commands in row order.
        size_t position = log_text().find("set_codecs: for " + call_id + " ");
        ASSERT_NE(position, std::string::npos) << log_text();
        EXPECT_GT(position, last_position);
        last_position = position;
    }
    EXPECT_EQ(call_ids.size(), 3u);
    EXPECT_EQ(log_text().find("alice-secret"), std::string::npos) << "no password in the log";
}

}  // namespace ring_registrations_daemon_test
