// From outside, a trunk caller pages: a provider's gateway (sipp) calls in
// through trunk "prov", which sends every call to paging group 450 with
// `perm` "*"; the gateway is answered and talks, 202 and 203 (sipp phones
// answering by themselves) each get one INVITE and, after the gateway's BYE,
// one BYE.
#include <gtest/gtest.h>

#include <string>

#include "hunt_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/pcap_voice.h"

namespace page_trunk_daemon_test {

class page_from_trunk : public hunt_daemon_test {
protected:
    int trunk_port = 0;

    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 450, 1, "hoots", "450", {{"ext", "202 203"}, {"perm", "*"}});
        trunk_port = free_tcp_udp_port();
        write_gateway_trunk(dir, trunk_port, "450");
        copy_audio();
    }
};

TEST_F(page_from_trunk, perm_star_lets_the_trunk_caller_page)
{
    std::string folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        phones[i] = start_member(202 + i, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[i],
                                 {"-key", "pcap", pcap_voice_file, "-d", "200"});
        ASSERT_GT(phones[i], 0);
    }
    ASSERT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller.xml", trunk_port, folder(), sip_port,
                      {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << "the gateway is answered\n" << failure_text();
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 202 + i << "\n" << slurp_file(folders[i] + "/sipp.txt");
        std::string m = sipp_messages(folders[i]);
        EXPECT_EQ(count_requests(m, "INVITE"), 1) << m;
        EXPECT_EQ(count_requests(m, "BYE"), 1) << m;
    }
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace page_trunk_daemon_test
