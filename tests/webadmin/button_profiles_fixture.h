// tests/webadmin/button_profiles_fixture.h -- what the button profile tests of
// a started pbx share: the login fixture's domains a.test (1: 201 as account
// 11 with the SIP password "sip201", the administrator 100 as 12, 202 as 13)
// and b.test (2: 301 as 21), and a Net::SIP phone of 201 that takes button
// lists (scripts/button_phone.pl) whose MESSAGEs and NOTIFYs are read back.
#pragma once

#include <thread>
#include <vector>

#include "tests/common/ports.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace button_profiles_test {

using login_daemon_test::answer;

// One request the phone received: its method, Content-Type and Event
// headers, and the body.
struct phone_request {
    std::string method;
    std::string content_type;
    std::string event;
    std::string body;
};

class button_profiles_daemon : public login_daemon_test::login_daemon {
protected:
    std::string phone_folder;
    std::thread phone_runner;
    std::string phone_output;

    void TearDown() override
    {
        if (phone_runner.joinable()) {
            write_text_file(phone_folder + "/stop", "");
            phone_runner.join();
        }
        login_daemon::TearDown();
    }

    // The fixture's accounts, 201 with a SIP password (and the profile
    // given), 202, then the rows the test wrote before; the daemon started
    // with its web port open.
    void start_daemon(const std::string& profile_of_201 = "")
    {
        write_accounts();
        write_account_rows(dir, 11, 1, "extensions", "201",
                           {{"web_pass", "pw201"},
                            {"password", "sip201"},
                            {"dnd", "false"},
                            {"admin", "false"},
                            {"profile", profile_of_201}});
        write_account_rows(dir, 13, 1, "extensions", "202", {{"web_pass", "pw202"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // 201's phone registers with "Supported: buttons"; true once it is taken.
    bool start_phone()
    {
        phone_folder = dir + "/../phone201";
        command_output("mkdir -p '" + phone_folder + "'");
        // Every argument is the test's own number or path.
        std::string command = "perl " + std::string(PBX_SOURCE_DIR) + "/tests/webadmin/scripts/button_phone.pl " +
                              std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) +
                              " 201 a.test sip201 120 '" + phone_folder + "' 2>&1";
        phone_runner = std::thread([this, command] { phone_output = command_output(command); });
        return wait_until([&] { return !slurp_file(phone_folder + "/registered.txt").empty(); }, 20);
    }

    std::vector<phone_request> phone_requests()
    {
        std::vector<phone_request> out;
        for (int n = 1;; n++) {
            std::string text = slurp_file(phone_folder + "/request-" + std::to_string(n) + ".txt");
            if (text.empty())
                break;
            phone_request r;
            size_t blank = text.find("\n\n");
            std::string head = text.substr(0, blank);
            r.body = blank == std::string::npos ? "" : text.substr(blank + 2);
            r.method = head.substr(0, head.find('\n'));
            auto header = [&](const std::string& name) {
                size_t at = head.find("\n" + name + ": ");
                if (at == std::string::npos)
                    return std::string();
                size_t from = at + name.size() + 3;
                return head.substr(from, head.find('\n', from) - from);
            };
            r.content_type = header("Content-Type");
            r.event = header("Event");
            out.push_back(r);
        }
        return out;
    }

    // The phone's requests once it holds at least count of them.
    std::vector<phone_request> wait_phone_requests(size_t count)
    {
        wait_until([&] { return phone_requests().size() >= count; }, 20);
        return phone_requests();
    }

    static std::string describe(const std::vector<phone_request>& requests)
    {
        std::string out;
        for (const phone_request& r : requests)
            out += r.method + " [" + r.content_type + "] [" + r.event + "]\n" + r.body + "\n";
        return out;
    }

    // The text of a cell of a row file; empty when row or cell is missing.
    std::string row_cell(const std::string& table, int row, const std::string& column)
    {
        std::string text = slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml");
        std::smatch m;
        std::regex one("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, one) ? m[1].str() : "";
    }

    bool row_exists(const std::string& table, int row)
    {
        return !slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml").empty();
    }

    // The rows of the table whose row file holds the cell, ascending.
    std::vector<int> rows_with(const std::string& table, const std::string& column, const std::string& value)
    {
        std::vector<int> out;
        std::string found = command_output("grep -l -F '<" + column + ">" + value + "</" + column + ">' '" + dir +
                                           "/" + table + "'/*.xml 2>/dev/null");
        size_t at = 0;
        while (at < found.size()) {
            size_t end = found.find('\n', at);
            std::string path = found.substr(at, end - at);
            out.push_back(atoi(path.substr(path.rfind('/') + 1).c_str()));
            at = end == std::string::npos ? found.size() : end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string domain_admin_session()
    {
        return log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                      "dom_index.htm");
    }

    std::string user_session()
    {
        return log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=auto&login=1",
                      "usr_index.htm");
    }

    // A form post of the url-encoded fields to the page.
    answer post(const std::string& session, const std::string& page, const std::string& fields)
    {
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + fields + "' '" + url(page) + "'");
    }
};

}  // namespace button_profiles_test
