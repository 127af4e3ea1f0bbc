// The email line of the system status page against a mail server that is
// first closed and then listening (the aiosmtpd sink): the domain
// administrator mails the call records, the page counts a failed attempt and
// says it is retried, then counts the delivery and stops saying so.
#include <regex>

#include "tests/common/ports.h"
#include "tests/common/wait_until.h"
#include "tests/email/smtp_sink.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace email_status_daemon_test {

class email_status_daemon : public login_daemon_test::login_daemon {
protected:
    smtp_sink sink;

    void TearDown() override
    {
        sink.stop();
        login_daemon::TearDown();
    }

    std::string domain_cell(const std::string& column)
    {
        std::string row = slurp_file(dir + "/domains/1.xml");
        std::smatch m;
        return std::regex_search(row, m, std::regex("<" + column + ">([^<]*)</" + column + ">")) ? m[1].str() : "";
    }
};

TEST_F(email_status_daemon, email_counts_follow_the_mail_server)
{
    sink.port = free_tcp_udp_port();
    start_web("<email_from>pbx@localhost</email_from><email_global>true</email_global><email_smtp>127.0.0.1:" +
              std::to_string(sink.port) + "</email_smtp>");
    std::string system_admin = log_in(new_session(),
                                      "login_account=admin&login_password=pw&login_type=system&login=1",
                                      "reg_index.htm");
    std::string domain_admin = log_in(new_session(),
                                      "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                                      "dom_index.htm");
    std::string cookie = "-H 'Cookie: session=" + domain_admin + "' ";
    curl(cookie + "-d 'editdomain=1&email_cdr=records@a.test' '" + url("/dom_settings.htm") + "'");
    ASSERT_TRUE(wait_until([&] { return domain_cell("email_cdr") == "records@a.test"; }, 10));
    curl(cookie + "-d 'send_cdr=1' '" + url("/dom_status.htm") + "'");

    std::regex failing("id=\"emailstat\">sent: 0 failed: [1-9][0-9]* \\(the last attempt failed; it is retried\\)<");
    std::string page;
    EXPECT_TRUE(wait_until([&] {
        page = get("/reg_status.htm", system_admin).body();
        return std::regex_search(page, failing);
    }, 30)) << page;

    ASSERT_TRUE(sink.start(dir + "/../sink", {}));
    std::regex delivered("id=\"emailstat\">sent: 1 failed: [1-9][0-9]*<");
    EXPECT_TRUE(wait_until([&] {
        page = get("/reg_status.htm", system_admin).body();
        return std::regex_search(page, delivered);
    }, 60)) << page;
}

}  // namespace email_status_daemon_test
