// tests/webadmin/login_daemon_fixture.h -- what the login tests of a started
// pbx share: curl's whole answer with its status, headers, body and session
// cookie, and a daemon with two domains, their users and administrator, the
// login form and the first visit's session.
#pragma once

#include <chrono>
#include <regex>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/http_answer.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"

namespace login_daemon_test {

using steady = std::chrono::steady_clock;

typedef http_answer answer;

class login_daemon : public line_daemon_test {
protected:
    std::string password_md5 = "";

    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(http_port) + path; }

    void SetUp() override
    {
        line_daemon_test::SetUp();
        password_md5 = command_output("printf pw | md5sum").substr(0, 32);
    }

    // Domains a.test (1) and b.test (2); in a.test the user 201 and the
    // domain administrator 100, in b.test the user 301.
    void write_accounts(bool second_domain = true)
    {
        write_domain_rows(dir, 1, "a.test", {{"prov_pass", "marigold"}});
        write_account_rows(dir, 11, 1, "extensions", "201",
                           {{"web_pass", "pw201"}, {"dnd", "false"}, {"admin", "false"}});
        write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        if (second_domain) {
            write_domain_rows(dir, 2, "b.test", {{"prov_pass", "tulip99"}});
            write_account_rows(dir, 21, 2, "extensions", "301", {{"web_pass", "pw301"}});
        }
    }

    void start_web(const std::string& extra = "", bool admin_password = true, bool second_domain = true)
    {
        write_accounts(second_domain);
        write_settings("<log_level>9</log_level>" +
                       (admin_password ? "<pw_pass>" + password_md5 + "</pw_pass>" : std::string()) + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // curl's whole answer; source is the local address to send from.
    answer curl(const std::string& args, const std::string& source = "127.0.0.1")
    {
        answer a;
        auto begin = steady::now();
        a.text = command_output("curl -s -i --max-time 30 --interface " + source + " " + args);
        a.seconds = std::chrono::duration<double>(steady::now() - begin).count();
        return a;
    }

    answer get(const std::string& path, const std::string& session = "", const std::string& extra = "",
               const std::string& source = "127.0.0.1")
    {
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        return curl(cookie + extra + " '" + url(path) + "'", source);
    }

    // A new level-4 session, as the first visit makes it.
    std::string new_session(const std::string& source = "127.0.0.1")
    {
        answer first = get("/", "", "", source);
        EXPECT_EQ(first.header("Location"), "login.htm") << first.text;
        return first.session_cookie();
    }

    answer login(const std::string& session, const std::string& fields, const std::string& source = "127.0.0.1")
    {
        return curl("-H 'Cookie: session=" + session + "' -d '" + fields + "' '" + url("/login.htm") + "'", source);
    }

    // Logs the session in: the id the login hands out in its place (a new
    // one, the visitor's old id is dropped); the redirect must go to page.
    std::string log_in(const std::string& session, const std::string& fields, const std::string& page,
                       const std::string& source = "127.0.0.1")
    {
        answer in = login(session, fields, source);
        EXPECT_EQ(in.header("Location"), page) << in.text;
        std::string id = in.session_cookie();
        EXPECT_EQ(id.size(), 20u) << in.text;
        EXPECT_NE(id, session) << "the login kept the visitor's id";
        return id;
    }

    std::string extension_cell(int account, const std::string& column)
    {
        std::string row = slurp_file(dir + "/extensions/" + std::to_string(account) + ".xml");
        std::smatch m;
        std::regex cell("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(row, m, cell) ? m[1].str() : "";
    }
};

}
