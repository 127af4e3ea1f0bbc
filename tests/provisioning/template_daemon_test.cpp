// From outside: pnp_template_daemon (pbx with a line command that expands a
// provisioning template as the file generator will) gives a phone on
// 127.0.0.1 the URLs, SIP address and ports of the running daemon's own
// listeners, the account's values, parameters and their log line.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/command_output.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"

namespace template_daemon_test {

// Starts pnp_template_daemon on a prepared set of rows, sends it template lines over its control
// connection and compares the answers with the ports and values the test itself handed out. The
// rows and settings are written to files before the daemon starts, and the connection is made
// last. Account 41 of domain "localhost" is the only account.
class template_daemon : public line_daemon_test {
protected:
    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("pnp_template_daemon", "PBX_TEMPLATE_DAEMON_PORT");
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41",
                           {{"password", "pw41"}, {"web_pass", "w41"}, {"first_name", "A&B"}});
        // The value is itself a template, so its result depends on the account: "<41>" with
        // account 41, "<>" without one.
        write_row_file(dir, "pnp_parms", 1, {{"name", "p"}, {"value", "<{account}>"}});
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        connect_control(30);
    }
};

TEST_F(template_daemon, expands_the_values_of_the_running_daemon)
{
    // The hash of "41:w41" is computed by Python, independently of the daemon; end="" keeps a
    // newline out of the expected text.
    std::string webhash = command_output("python3 -c 'import hashlib; "
                                         "print(hashlib.md5(b\"41:w41\").hexdigest(), end=\"\")'");
    std::string http = std::to_string(http_port), https = std::to_string(https_port);
    std::string sip = std::to_string(sip_port), tls = std::to_string(sip_tls_port);
    // A command reads: expand, the account ids or "-", the encoding or "-", then the template. A
    // good answer starts with "=", so an empty expansion still differs from a failure, which is
    // "error", as for the id "x".
    struct {
        const char* command;
        std::string expected;
    } cases[] = {
        {"expand 41 - {http-url} {https-url docs}", "=http://127.0.0.1:" + http + "/prov https://127.0.0.1:" + https +
                                                        "/docs"},
        {"expand 41 - {outbound-proxy}", "=sip:127.0.0.1:" + tls + ";transport=tls"},
        {"expand 41 - {sip-udp-port} {sip-tcp-port} {sip-tls-port}", "=" + sip + " " + sip + " " + tls},
        {"expand 41 - {ldap-port}", "=" + std::to_string(ldap_port)},
        {"expand 41 - {account}@{domain} {webhash} {password}", "=41@localhost " + webhash + " pw41"},
        {"expand 41 xml <a n=\"{display-name}\"/>", "=<a n=\"A&amp;B\"/>"},
        {"expand 41 - {display-name}", "=A&B"},
        {"expand 41,41 - {loop-start}{lc}:{account};{loop-end}", "=1:41;2:41;"},
        {"expand - - [{account}]{parameter p}", "=[]<>"},
        {"expand 41 - {parameter p}{parameter none}", "=<41>"},
        {"expand x - {account}", "error"},
        {"list", "error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.command), c.expected) << c.command;
    // This line stems from the {parameter none} case above, whose answer merely leaves the value
    // out.
    EXPECT_TRUE(wait_log("PnP parameter none not found", 20)) << log_text();
}

}  // namespace template_daemon_test
