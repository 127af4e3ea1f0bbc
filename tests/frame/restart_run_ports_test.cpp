// The in-process restart that follows a configuration restore: it reloads
// pbx.xml, and the web port given on the command line stays in force, so the
// web listener stays where it was instead of moving to the file's port.
#include "../runtime/test_dir.h"
#include "frame/main_loop.h"
#include "frame/process.h"
#include "settings/settings.h"
#include "tests/common/daemon_runner.h"

namespace {

using restart_run_ports = temp_dir_test;

std::string element(const char* name, const std::string& value)
{
    return "<" + std::string(name) + ">" + value + "</" + name + ">";
}

TEST_F(restart_run_ports, web_listener_stays_on_the_command_line_port)
{
    check_ports = false;
    services_started = true;   // a restart in the running daemon reopens what changed
    int file_port = free_tcp_udp_port(), run_port = free_tcp_udp_port(), sip = free_tcp_udp_port();
    std::string on_loopback = "127.0.0.1/";
    put("pbx.xml", "<pbx-config>" + element("ip_http_port", on_loopback + std::to_string(file_port)) +
                       element("ip_https_port", "") + element("ip_ldap_port", "") +
                       element("ip_sip_udp_port", std::to_string(sip)) + element("ip_sip_tcp_port", std::to_string(sip)) +
                       element("ip_sip_tls_port", std::to_string(free_tcp_udp_port())) + "</pbx-config>");
    ASSERT_TRUE(load_settings());
    set_setting_for_run(setting_ip_http_port, str((on_loopback + std::to_string(run_port)).c_str()));
    open_web_listeners();
    ASSERT_TRUE(can_connect("127.0.0.1", run_port));
    restart_pbx();
    EXPECT_TRUE(can_connect("127.0.0.1", run_port));
    EXPECT_FALSE(can_connect("127.0.0.1", file_port));
    EXPECT_NE(slurp_file("pbx.xml").find(element("ip_http_port", on_loopback + std::to_string(file_port))),
              std::string::npos);
    end_setting_for_run(setting_ip_http_port);
    http_listeners.clear();
    services_started = false;
}

} // namespace
