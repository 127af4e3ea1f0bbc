// tests/webadmin/trunk_daemon_fixture.h -- what the trunk page tests share: a
// started pbx_test_bus (every core command in a trace) with the domains
// a.test (1, administrator 100, user 201) and b.test (2, its trunk 3 with a
// dial-plan entry and a rate), a.test's trunk 5 "T"; the three logins; curl
// posts; row files, trace lines and a provider registrar (sipp) on a port of
// its own.
#pragma once

#include <sys/stat.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/command_trace.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace trunk_daemon_test {

using login_daemon_test::answer;
typedef std::vector<std::pair<std::string, std::string>> form;

const std::string trunk_password = "tr-secret";

class trunk_daemon : public login_daemon_test::login_daemon {
protected:
    pid_t registrar = -1;
    int registrar_port = 0;
    std::string system_admin, domain_admin, user;

    void TearDown() override
    {
        if (registrar > 0)
            stop(registrar);
        login_daemon::TearDown();
        unsetenv("PBX_TEST_BUS_COMMAND_TRACE");
        unsetenv("PBX_TEST_BUS_PORT");
    }

    std::string trace_path() const { return dir + "/bus-trace.txt"; }

    void start_trunks(const std::string& settings = "")
    {
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        setenv("PBX_TEST_BUS_PORT", std::to_string(free_tcp_udp_port()).c_str(), 1);
        setenv("PBX_TEST_BUS_COMMAND_TRACE", trace_path().c_str(), 1);
        write_accounts(true);
        write_account_rows(dir, 22, 2, "extensions", "300", {{"web_pass", "pw300"}, {"admin", "true"}});
        write_row_file(dir, "trunks", 3, {{"name", "other"}, {"domain", "2"}, {"type", "gateway"}, {"dis", "false"}});
        write_row_file(dir, "dial_plan_entry", 3, {{"trunk", "3"}, {"pattern", "9*"}});
        write_row_file(dir, "rates", 1, {{"trunk", "3"}, {"name", "World"}, {"prefix", "*"}, {"price", "0.5"}});
        write_row_file(dir, "trunks", 5, {{"name", "T"}, {"domain", "1"}, {"type", "gateway"}, {"dis", "false"}});
        write_row_file(dir, "dial_plan_entry", 5, {{"trunk", "5"}, {"pattern", "8*"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" + settings);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
        post(system_admin, "gotodomain=1", "/reg_index.htm");
        domain_admin = log_in(new_session(),
                              "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
        user = log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                      "usr_index.htm");
    }

    // The provider's registrar, answering user "u1" with the trunk password.
    // It lives until the test stops it: sipp's usual 30 s would end it while
    // a browser on two busy cores is still filling in the trunk's form.
    void start_registrar()
    {
        registrar_port = free_tcp_udp_port();
        registrar = sipp_start_with("tests/webadmin/scenarios/trunk_provider_registrar.xml", registrar_port, dir,
                                    0, {"-m", "50", "-timeout", "600s", "-key", "user", "u1", "-key", "password",
                                        trunk_password});
        ASSERT_FALSE(udp_port_is_free(registrar_port)) << "sipp did not start";
    }

    // The 200 OKs the registrar sent: each followed a passing Digest answer.
    int granted() const
    {
        std::string messages = sipp_messages(dir);
        int n = 0;
        for (size_t at = 0; (at = messages.find("\nSIP/2.0 200 OK", at)) != std::string::npos; at++)
            n++;
        return n;
    }

    answer post(const std::string& session, const std::string& fields, const std::string& page = "/dom_trunk_edit.htm")
    {
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + fields + "' '" + url(page) + "'");
    }

    // Each value URL-encoded by curl (no single quotes in them).
    answer post_form(const std::string& session, const form& fields, const std::string& page = "/dom_trunk_edit.htm")
    {
        std::string args = "-H 'Cookie: session=" + session + "'";
        for (const auto& f : fields)
            args += " --data-urlencode '" + f.first + "=" + f.second + "'";
        return curl(args + " '" + url(page) + "'");
    }

    std::string page(const std::string& session, const std::string& path) { return get(path, session).body(); }

    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string text = slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml");
        std::smatch m;
        std::regex found("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, found) ? m[1].str() : "";
    }

    bool has_row(const std::string& table, int row)
    {
        struct stat st;
        return stat((dir + "/" + table + "/" + std::to_string(row) + ".xml").c_str(), &st) == 0;
    }

    // The id of the trunk row file holding that name, 0 when none does.
    int trunk_id(const std::string& name)
    {
        std::string found = command_output("grep -l '<name>" + name + "</name>' '" + dir +
                                           "'/trunks/*.xml 2>/dev/null | head -1");
        size_t slash = found.rfind('/');
        return slash == std::string::npos ? 0 : std::stoi(found.substr(slash + 1));
    }

    int trunk_count() { return std::stoi(command_output("ls '" + dir + "'/trunks/*.xml 2>/dev/null | wc -l")); }

    // The rows of colines that belong to the trunk.
    int coline_count(int trunk)
    {
        return std::stoi(command_output("grep -l '<trunk>" + std::to_string(trunk) + "</trunk>' '" + dir +
                                        "'/colines/*.xml 2>/dev/null | wc -l"));
    }

    // Trace lines of the command that name the trunk.
    int trace_count(const std::string& command, int trunk)
    {
        return command_trace_count(slurp_file(trace_path()), command, std::to_string(trunk));
    }
};

}  // namespace trunk_daemon_test
