// The settings pages of the account types besides extensions in a started
// pbx, driven as a browser would with curl: a domain administrator opens
// each page of an account, fills every field the page shows (ticking every
// other box), saves, and reads the account's detail row file: each column
// holds what was typed, an unticked box the default of the page's
// check_hint; the page shows the values again; a name added in the names
// field shows in the account list.
#include <algorithm>
#include <cctype>
#include <regex>

#include "tests/common/text.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace account_type_pages_daemon_test {

using login_daemon_test::answer;

// One settings page and the account it is opened for. The table and account locate the row file
// read back after saving; the name is posted again in the names field, so that the account keeps
// it.
struct page_case {
    const char* page;
    const char* table;
    int account;
    const char* name;   // the account's first name
};

// Account, table and name of each entry must match the rows that start_accounts writes. The six
// dom_acd pages all save into the acds row of account 14.
const page_case pages[] = {
    {"dom_hunt.htm", "hunts", 13, "401"},        {"dom_acd.htm", "acds", 14, "510"},          {"dom_acd2.htm", "acds", 14, "510"},
    {"dom_acd3.htm", "acds", 14, "510"},         {"dom_acd4.htm", "acds", 14, "510"},         {"dom_acd5.htm", "acds", 14, "510"},
    {"dom_acd6.htm", "acds", 14, "510"},         {"dom_att.htm", "attendants", 15, "500"},    {"dom_att2.htm", "attendants", 15, "500"},
    {"dom_ivrnode.htm", "ivrnodes", 16, "520"},  {"dom_srvflag.htm", "srvflags", 17, "530"},  {"dom_orbit.htm", "orbits", 18, "540"},
    {"dom_ptt.htm", "hoots", 19, "550"},         {"dom_callcard.htm", "callingcards", 20, "560"},
    {"dom_conf.htm", "conferences", 22, "570"},
};

// An input of the page: its name, type and value.
struct page_input {
    // An attribute the tag lacks is left as an empty string.
    std::string name, type, value;
};

// Collects the input tags in page order, which the test relies on for check_hint. Values stay as
// written in the HTML, with entities undecoded.
std::vector<page_input> inputs_of(const std::string& html)
{
    std::vector<page_input> found;
    std::regex input("<input ([^>]*)>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), input); it != std::sregex_iterator(); ++it) {
        std::string attributes = (*it)[1];
        // The leading "(^| )" makes the key match a whole attribute name, so "name" does not match
        // inside "data-name". It takes up group 1, hence the value is group 2.
        auto attribute = [&](const std::string& key) {
            std::smatch m;
            return std::regex_search(attributes, m, std::regex("(^| )" + key + "=\"([^\"]*)\"")) ? m[2].str()
                                                                                               : std::string();
        };
        found.push_back({attribute("name"), attribute("type"), attribute("value")});
    }
    return found;
}

class account_type_pages_daemon : public login_daemon_test::login_daemon {
protected:
    // The domain administrator's session cookie; empty until start_accounts has logged in, so
    // page_of must not be called earlier.
    std::string admin;

    // Lays down the account rows before the daemon starts, then logs in once the web port accepts
    // connections. It returns void because ASSERT_TRUE leaves the function with a plain return.
    void start_accounts()
    {
        write_accounts(false);
        write_account_rows(dir, 13, 1, "hunts", "401");
        write_account_rows(dir, 14, 1, "acds", "510");
        write_account_rows(dir, 15, 1, "attendants", "500");
        write_account_rows(dir, 16, 1, "ivrnodes", "520");
        write_account_rows(dir, 17, 1, "srvflags", "530");
        write_account_rows(dir, 18, 1, "orbits", "540");
        write_account_rows(dir, 19, 1, "hoots", "550");
        write_account_rows(dir, 20, 1, "callingcards", "560");
        write_account_rows(dir, 22, 1, "conferences", "570");
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                       "dom_index.htm");
    }

    std::string page_of(const page_case& c)
    {
        answer a = get("/" + std::string(c.page) + "?id=" + std::to_string(c.account), admin);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.page;
        return a.body();
    }
};

TEST_F(account_type_pages_daemon, every_field_of_every_page_lands_in_its_column)
{
    start_accounts();
    // Runs on across the pages, so no two number fields get the same value: 100, 101, 102 and so
    // on.
    int n = 0;
    for (const page_case& c : pages) {
        std::string html = page_of(c);
        std::vector<page_input> inputs = inputs_of(html);
        std::string check_hint;
        std::string post;
        std::vector<std::pair<std::string, std::string>> expected;
        std::vector<std::string> secrets;
        int box = 0;
        for (const page_input& in : inputs) {
            if (in.name == "check_hint")
                check_hint = in.value;
            if (in.type == "hidden") {
                post += " -F '" + in.name + "=" + in.value + "'";
            } else if (in.name == "names") {
                continue;
            } else if (in.type == "checkbox") {
                // The count restarts on each page: the first box is ticked, the second not, the
                // third ticked.
                bool ticked = box++ % 2 == 0;
                // The hint must come before the boxes in the page, since it is picked up in this
                // same loop. The added spaces make the search match whole words only.
                EXPECT_NE((" " + check_hint + " ").find(" " + in.name + " "), std::string::npos)
                    << c.page << ": " << in.name << " has no default";
                if (ticked)
                    post += " -F '" + in.name + "=true'";
                // The marker stands in for the default, which is taken from the hint after the
                // loop.
                expected.push_back({in.name, ticked ? "true" : "<unticked>"});
            } else if (in.type == "file") {
                continue;
            } else {
                std::string value = in.type == "number" ? std::to_string(100 + n++) : "v-" + in.name;
                if (in.type == "password")
                    secrets.push_back(value);
                post += " -F '" + in.name + "=" + value + "'";
                expected.push_back({in.name, value});
            }
        }
        // Keeps a page whose inputs were not recognised from passing with nothing compared.
        ASSERT_GT(expected.size(), 1u) << c.page << ": no fields";
        // If the first page, for account 13, had three number fields, n would be 3 and the name
        // "n13x3".
        std::string names = "n" + std::to_string(c.account) + "x" + std::to_string(n);
        if (html.find("name=\"alias_hint\"") != std::string::npos)
            post += " -F 'names=" + std::string(c.name) + " " + names + "'";
        // Unlike in page_of, the address carries no id; only the posted fields and the session can
        // tell which account is meant.
        answer saved = curl("-H 'Cookie: session=" + admin + "' -F editaccount=true" + post + " '" +
                            url("/" + std::string(c.page)) + "'");
        ASSERT_EQ(saved.status(), "HTTP/1.1 200 Ok") << c.page << saved.text;
        // The hint's first word is the default: "false a b" gives "false". Without a space, find
        // returns npos and the whole hint is taken.
        std::string unticked = check_hint.substr(0, check_hint.find(' '));
        for (auto& e : expected) {
            std::string want = e.second == "<unticked>" ? unticked : e.second;
            EXPECT_EQ(row_file_cell(dir, c.table, c.account, e.first), want) << c.page << ": " << e.first;
        }
        // Shown again.
        std::string again = page_of(c);
        for (auto& e : expected) {
            // Boxes carry no typed value to look for, and passwords must not reappear; the loop
            // over secrets checks those.
            if (e.second == "<unticked>" || e.second == "true" ||
                std::find(secrets.begin(), secrets.end(), e.second) != secrets.end())
                continue;
            // The type is told from the value's first character: generated numbers start with a
            // digit, texts with "v". The attributes must appear in exactly this order.
            EXPECT_NE(again.find("name=\"" + e.first + "\" type=\"" +
                                 std::string(std::isdigit((unsigned char)e.second[0]) ? "number\" min=\"0" : "text") +
                                 "\" value=\"" + e.second + "\""),
                      std::string::npos)
                << c.page << ": " << e.first;
        }
        // Searches the whole page, not just the password field.
        for (const std::string& secret : secrets)
            EXPECT_EQ(again.find(secret), std::string::npos) << c.page << ": a secret shown";
        if (html.find("name=\"alias_hint\"") != std::string::npos) {
            // Looks at the page as fetched before saving. The closing quote means that the field
            // held the first name alone.
            EXPECT_NE(html.find("getElementById(\"names\").value = \"" + std::string(c.name) + "\""), std::string::npos)
                << c.page << ": the names shown";
            answer list = get("/dom_accounts.htm", admin);
            EXPECT_NE(list.body().find(names), std::string::npos) << c.page << ": the new name in the account list";
        }
    }
}

}
