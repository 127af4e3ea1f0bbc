// The in-process restart after a configuration restore posts a Reset to the
// server core, so no trunk, call or registration of the replaced
// configuration stays behind: the posted text, run by the dispatcher,
// empties the trunks.
#include "../runtime/test_dir.h"
#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "corebus/trunk.h"
#include "frame/process.h"
#include "settings/settings.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/text.h"

namespace {

using restart_resets_core = temp_dir_test;

TEST_F(restart_resets_core, restart_posts_a_reset_that_empties_the_trunks)
{
    check_ports = false;
    int sip = free_tcp_udp_port();
    put("pbx.xml", "<pbx-config><ip_http_port></ip_http_port><ip_https_port></ip_https_port>"
                   "<ip_ldap_port></ip_ldap_port><ip_sip_udp_port>" + std::to_string(sip) +
                       "</ip_sip_udp_port><ip_sip_tcp_port>" + std::to_string(sip) +
                       "</ip_sip_tcp_port><ip_sip_tls_port>" + std::to_string(free_tcp_udp_port()) +
                       "</ip_sip_tls_port></pbx-config>");
    ASSERT_TRUE(load_settings());
    srv_queue.clear();
    srvtrunks[str("7")].name = str("7");

    restart_pbx();

    std::vector<std::string> posted;
    for (const str& text : srv_queue)
        posted.push_back(text_of(text));
    srv_queue.clear();
    srv_queue_timer.cancel();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NE(posted.front().find("<env:Body><sns:Reset></sns:Reset></env:Body>"), std::string::npos) << posted.front();
    EXPECT_EQ(srvtrunks.size(), 1u);
    dispatch_sns_command(str_of(posted.front()));
    EXPECT_TRUE(srvtrunks.empty());
}

} // namespace
