// A PUBLISH that reaches the running daemon from sipp is refused with 501
// "Not Supported": publications are only completed, never taken in, and no
// publisher is made for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "router_daemon_util.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"

namespace publish_daemon_test {

using namespace router_daemon_util;

class publish_daemon : public router_daemon {};

TEST_F(publish_daemon, a_publish_from_sipp_is_refused_as_not_supported)
{
    std::string folder = dir.substr(0, dir.rfind('/'));
    int port = free_tcp_udp_port();
    pid_t sipp = sipp_start("tests/sip/scenarios/publish_refused.xml", port, folder, sip_port);
    ASSERT_EQ(sipp_exit_code(sipp, 40), 0) << slurp_file(folder + "/sipp.txt") << log_text();
    std::vector<std::string> got = sipp_received_messages(sipp_messages(folder));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(sip_first_line(got[0]), "SIP/2.0 501 Not Supported");
}

} // namespace publish_daemon_test
