// tests/webcontent/lookup_daemon_fixture.h -- what the tests of the lookup
// actions share: a started pbx with two domains that carry the same prefixes
// (accounts of every searched type, address-book entries of one user, of
// another and of the whole domain), the sessions of both administrators, of a
// user and of a first visit, and curl and xmllint over its answers.
#pragma once

#include <algorithm>
#include <regex>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/http_answer.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"

namespace lookup_daemon_test {

typedef http_answer answer;

inline const std::string status_200_exists =
    "<?xml version=\"1.0\"?>\r\n<params><code>200</code><explanation>Already Exists</explanation></params>\r\n";
inline const std::string status_200_ok =
    "<?xml version=\"1.0\"?>\r\n<params><code>200</code><explanation>Ok</explanation></params>\r\n";
inline const std::string status_404 =
    "<?xml version=\"1.0\"?>\r\n<params><code>404</code><explanation>Not Found</explanation></params>\r\n";
inline const std::string empty_list = "<?xml version=\"1.0\"?>\r\n<ResultSet></ResultSet>\r\n";

// Every value of b.test holds "77" or "Bee"; none of a.test does.
inline bool shows_b_test(const std::string& body)
{
    return body.find("77") != std::string::npos || body.find("Bee") != std::string::npos;
}

class lookup_daemon : public daemon_test {
protected:
    std::string admin;   // 100, administrator of a.test
    std::string user;    // 201 of a.test, owner of address-book entries
    std::string admin_b; // 177, administrator of b.test
    std::string visitor; // a first visit's session, no login

    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(http_port) + path; }

    answer get(const std::string& path, const std::string& session)
    {
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        return answer{command_output("curl -s -i --max-time 30 " + cookie + "'" + url(path) + "'")};
    }

    std::string log_in(const std::string& account, const std::string& password)
    {
        std::string first = get("/", "").session_cookie();
        answer in{command_output("curl -s -i --max-time 30 -H 'Cookie: session=" + first + "' -d 'login_account=" +
                                 account + "&login_password=" + password + "&login_type=auto&login=1' '" +
                                 url("/login.htm") + "'")};
        std::string id = in.session_cookie();
        EXPECT_EQ(id.size(), 20u) << in.text;
        return id;
    }

    // a.test (1): extensions 2, 20, 200 to 209 (201 "Anna", 205 shown as
    // "<x>&"), the administrator 100, a hunt group, a service flag, an auto
    // attendant, a conference room and an IVR node; address-book entries of
    // 201, of 202 and of the whole domain. b.test (2): the same prefixes.
    void start_two_domains()
    {
        write_domain_rows(dir, 1, "a.test");
        write_domain_rows(dir, 2, "b.test");
        write_account_rows(dir, 10, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        write_account_rows(dir, 11, 1, "extensions", "2", {{"first_name", "Two"}});
        write_account_rows(dir, 12, 1, "extensions", "20", {{"first_name", "Twenty"}});
        for (int n = 0; n <= 9; n++)
            write_account_rows(dir, 13 + n, 1, "extensions", "20" + std::to_string(n),
                               {{"first_name", n == 1 ? "Anna" : "F" + std::to_string(n)},
                                {"display_name", "D" + std::to_string(n)},
                                {"web_pass", "pw20" + std::to_string(n)}});
        write_row_file(dir, "user_alias", 18, {{"user", "18"}, {"domain", "1"}, {"name", "205"}, {"display", "<x>&"}});
        write_account_rows(dir, 23, 1, "hunts", "300", {{"display", "Annex line"}});
        write_account_rows(dir, 24, 1, "srvflags", "400", {{"display", "Night"}});
        write_account_rows(dir, 25, 1, "attendants", "500", {{"display", "Front"}});
        write_account_rows(dir, 26, 1, "conferences", "600", {{"name", "Room"}});
        write_account_rows(dir, 27, 1, "ivrnodes", "700", {{"display", "Menu"}});
        write_row_file(dir, "adrbook", 1, {{"domain", "1"}, {"user", "14"}, {"number", "0301"}, {"first", "Bert"},
                                           {"name", "Annick"}, {"speed", "81"}});
        write_row_file(dir, "adrbook", 2, {{"domain", "1"}, {"user", "14"}, {"number", "0302"}, {"first", "ann"},
                                           {"name", "Zed"}, {"speed", "812"}});
        write_row_file(dir, "adrbook", 3, {{"domain", "1"}, {"user", "14"}, {"number", "0303"}, {"first", "Carl"},
                                           {"name", "Ohm"}, {"speed", "*1"}});
        write_row_file(dir, "adrbook", 4, {{"domain", "1"}, {"user", ""}, {"number", "0304"}, {"first", "Anton"},
                                           {"name", "Global"}, {"speed", "*22"}});
        write_row_file(dir, "adrbook", 5, {{"domain", "1"}, {"user", "15"}, {"number", "0305"}, {"first", "Annie"},
                                           {"name", "Other"}, {"speed", "18"}});
        write_account_rows(dir, 30, 2, "extensions", "177", {{"web_pass", "pw177"}, {"admin", "true"}});
        write_account_rows(dir, 31, 2, "extensions", "2077", {{"first_name", "Annabel77"}, {"display_name", "Bee"}});
        write_account_rows(dir, 32, 2, "hunts", "3077", {{"display", "Annex77"}});
        write_account_rows(dir, 33, 2, "srvflags", "4077", {{"display", "Bee"}});
        write_account_rows(dir, 34, 2, "attendants", "5077", {{"display", "Bee"}});
        write_account_rows(dir, 35, 2, "conferences", "6077", {{"name", "Bee"}});
        write_account_rows(dir, 36, 2, "ivrnodes", "7077", {{"display", "Bee"}});
        write_row_file(dir, "adrbook", 6, {{"domain", "2"}, {"user", "14"}, {"number", "0377"}, {"first", "Anna77"},
                                           {"name", "Bee"}, {"speed", "*77"}});
        write_row_file(dir, "adrbook", 7, {{"domain", "2"}, {"user", "31"}, {"number", "0378"}, {"first", "Anna77"},
                                           {"name", "Bee"}, {"speed", "8177"}});
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        // The address book is read after the start.
        ASSERT_TRUE(wait_log("Table adrbook: Finished reading 7 rows", 20)) << log_text();
        admin = log_in("100@a.test", "pw100");
        user = log_in("201@a.test", "pw201");
        admin_b = log_in("177@b.test", "pw177");
        visitor = get("/", "").session_cookie();
        ASSERT_EQ(visitor.size(), 20u);
    }

    answer ajax(const std::string& query, const std::string& session)
    {
        return get("/ajax.htm?action=" + query, session);
    }

    // xmllint's output for the XML text with the arguments, line feeds removed.
    std::string xmllint(const std::string& xml, const std::string& args)
    {
        std::string path = dir + "/answer.xml";
        write_text_file(path, xml);
        std::string out = command_output("xmllint " + args + " '" + path + "' 2>&1; echo exit=$?");
        out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
        return out;
    }
};

}  // namespace lookup_daemon_test
