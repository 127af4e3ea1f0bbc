// Button lists and key requests of phones through the running daemon: sipp
// phones register bindings of 41 and 42 (some with "Supported: buttons"),
// the test reads every MESSAGE they received, and a key press is a MESSAGE
// of type application/x-buttons from a registered binding of 41. The cells
// the key requests change are read from the daemon's memory over the test
// bus ("!Cell").
//
// Domain profile 1 (41 and 42 use it), in row order:
//   row 1: key 3, extension 42 labelled "Bob"
//   row 2: key 1, shared line "L1" (a `colines` account)
//   row 3: key 4, "record"; row 4: key 5, "private"; row 5: key 6, "bogus"
//   row 6: key 2, "dnd"; row 7: key 7, "redirect" to 123
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/registrar/button_phones_fixture.h"

namespace button_lists_daemon_test {

const char* const idle_bob = "k=3\r\nx=ext\r\nl=Bob\r\n\r\n";
const char* const idle_line = "k=1\r\nn=*70L1\r\na=seize\r\nl=(L1)\r\n\r\n";
const char* const seized_line = "k=1\r\nc=on\r\nn=*71L1\r\na=release\r\nl=(L1)\r\n\r\n";

class button_lists_daemon : public button_phones_daemon {
protected:
    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost",
                          {{"code_seize", "*70"},
                           {"code_unseize", "*71"},
                           {"code_dnde", "*78"},
                           {"code_dndd", "*78"},
                           {"code_cfae", "*72"},
                           {"code_cfad", "*73"}});
        // A domain without codes: its phones' key requests match nothing.
        write_domain_rows(dir, 2, "other.org");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"profile", "1"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"profile", "1"}});
        write_account_rows(dir, 43, 1, "extensions", "43");
        write_account_rows(dir, 71, 2, "extensions", "71", {{"profile", "1"}});
        // A CO line is kept at start only with its trunk.
        write_row_file(dir, "trunks", 1, {{"name", "t1"}, {"domain", "1"}});
        write_account_rows(dir, 50, 1, "colines", "L1", {{"trunk", "1"}});
        write_row_file(dir, "button_lists", 1, {{"domain", "1"}, {"name", "keys"}});
        struct key_row {
            const char* number;
            const char* type;
            const char* user;
            const char* parameter;
            const char* label;
        };
        const key_row keys[] = {
            {"3", "extension", "42", "", "Bob"}, {"1", "shared", "50", "", ""},  {"4", "record", "0", "", "Rec"},
            {"5", "private", "0", "", "P"},      {"6", "bogus", "0", "", "U"},   {"2", "dnd", "0", "", ""},
            {"7", "redirect", "0", "123", ""},
        };
        int row = 1;
        for (const key_row& k : keys)
            write_row_file(dir, "buttons", row++,
                           {{"profile", "1"},
                            {"number", k.number},
                            {"type", k.type},
                            {"user", k.user},
                            {"parameter", k.parameter},
                            {"label", k.label}});
    }
};

TEST_F(button_lists_daemon, a_buttons_phone_gets_every_key_in_row_order_and_the_other_phone_of_41_too)
{
    size_t plain = start_phone("41", "plain", false);
    size_t keys = start_phone("41", "keys", true);
    std::vector<std::string> on_plain = wait_lists(plain, 1);
    std::vector<std::string> on_keys = wait_lists(keys, 1);
    ASSERT_EQ(on_keys.size(), 1u) << texts(on_keys);
    ASSERT_EQ(on_plain.size(), 1u) << texts(on_plain);
    std::string list = on_keys[0];
    EXPECT_EQ(on_plain[0], list);
    std::vector<std::string> messages = received_messages(keys);
    EXPECT_EQ(sip_header_of(messages[0], "Content-Type"), "application/x-buttons");
    EXPECT_EQ(sip_header_of(messages[0], "Subject"), "buttons");

    // Row order: Bob's key (row 1) first, then the line, the three keys that
    // show their number only, the dnd key and the redirect key.
    std::string expected_start = std::string(idle_bob) + idle_line + "k=4\r\n\r\nk=5\r\n\r\nk=6\r\n\r\n";
    ASSERT_EQ(list.substr(0, expected_start.size()), expected_start) << list;
    std::string rest = list.substr(expected_start.size());
    size_t dnd_end = rest.find("\r\n\r\n");
    ASSERT_NE(dnd_end, std::string::npos) << rest;
    std::string dnd = rest.substr(0, dnd_end + 4);
    std::string redirect = rest.substr(dnd_end + 4);
    EXPECT_EQ(dnd.rfind("k=2\r\nn=*78\r\n", 0), 0u) << dnd;
    EXPECT_EQ(dnd.find("c=on"), std::string::npos) << dnd;
    EXPECT_EQ(redirect.rfind("k=7\r\nn=*72123\r\n", 0), 0u) << redirect;
    EXPECT_EQ(redirect.size() - redirect.rfind("\r\n\r\n"), 4u) << "the redirect key ends the list: " << redirect;
}

TEST_F(button_lists_daemon, seizing_the_line_lights_it_on_each_buttons_phone_and_unseizing_offers_it_again)
{
    size_t of_41 = start_phone("41", "keys41", true);
    size_t of_42 = start_phone("42", "keys42", true);
    ASSERT_EQ(wait_lists(of_41, 1).size(), 1u) << log_text();
    ASSERT_EQ(wait_lists(of_42, 1).size(), 1u) << log_text();

    ASSERT_EQ("200", press("41", "*70L1"));
    EXPECT_EQ(wait_cell("colines", 50, "user", "41"), "41") << log_text();
    std::string ts = cell("colines", 50, "ts");
    EXPECT_TRUE(std::regex_match(ts, std::regex("[0-9A-Fa-f]+"))) << ts;
    for (size_t p : {of_41, of_42}) {
        std::vector<std::string> got = wait_lists(p, 2);
        std::vector<std::string> line_keys = entries_of_key(std::vector<std::string>(got.begin() + 1, got.end()), "1");
        ASSERT_FALSE(line_keys.empty()) << texts(got);
        EXPECT_EQ(line_keys.back(), seized_line) << texts(got);
    }

    ASSERT_EQ("200", press("41", "*71L1"));
    EXPECT_EQ(wait_cell("colines", 50, "user", ""), "") << log_text();
    for (size_t p : {of_41, of_42}) {
        std::vector<std::string> got;
        for (int i = 0; i < 150; i++) {
            got = lists(p);
            std::vector<std::string> line_keys = entries_of_key(got, "1");
            if (!line_keys.empty() && line_keys.back() == idle_line && line_keys.size() >= 2)
                break;
            usleep(100000);
        }
        std::vector<std::string> line_keys = entries_of_key(got, "1");
        ASSERT_FALSE(line_keys.empty()) << texts(got);
        EXPECT_EQ(line_keys.back(), idle_line) << texts(got);
    }

    // Extension 42 is no line: nothing is seized.
    ASSERT_EQ("200", press("41", "*7042"));
    EXPECT_TRUE(wait_log("Seize line: Cannot find line 42", 15)) << log_text();
    EXPECT_EQ(cell("colines", 50, "user"), "");
    EXPECT_EQ(cell("users", 42, "type"), "extensions");
}

TEST_F(button_lists_daemon, one_dnd_code_toggles_and_the_redirect_codes_set_and_clear_cfa)
{
    size_t of_41 = start_phone("41", "keys41", true);
    size_t of_42 = start_phone("42", "keys42", true);
    ASSERT_EQ(wait_lists(of_41, 1).size(), 1u) << log_text();
    ASSERT_EQ(wait_lists(of_42, 1).size(), 1u) << log_text();

    ASSERT_EQ("200", press("41", "*78"));
    EXPECT_EQ(wait_cell("extensions", 41, "dnd", "true"), "true") << log_text();
    std::vector<std::string> got = wait_lists(of_41, 2);
    std::vector<std::string> dnd_keys = entries_of_key(got, "2");
    ASSERT_FALSE(dnd_keys.empty()) << "the dnd key is sent again\n" << texts(got);
    EXPECT_EQ(dnd_keys.back().rfind("k=2\r\nc=on\r\nn=*78\r\n", 0), 0u) << texts(got);
    // 42's phone shows 42's own state: its dnd key stays off.
    std::vector<std::string> on_42 = wait_lists(of_42, 2);
    std::vector<std::string> dnd_42 = entries_of_key(on_42, "2");
    ASSERT_FALSE(dnd_42.empty()) << texts(on_42);
    EXPECT_EQ(dnd_42.back().rfind("k=2\r\nn=*78\r\n", 0), 0u) << texts(on_42);
    EXPECT_EQ(cell("extensions", 42, "dnd"), "");

    ASSERT_EQ("200", press("41", "*78"));
    EXPECT_EQ(wait_cell("extensions", 41, "dnd", "false"), "false") << log_text();

    ASSERT_EQ("200", press("41", "*72123"));
    EXPECT_EQ(wait_cell("extensions", 41, "cfa", "123"), "123") << log_text();
    std::vector<std::string> redirect_keys;
    for (int i = 0; i < 150; i++) {
        redirect_keys = entries_of_key(lists(of_41), "7");
        if (!redirect_keys.empty() && redirect_keys.back().find("c=on") != std::string::npos)
            break;
        usleep(100000);
    }
    ASSERT_FALSE(redirect_keys.empty()) << texts(lists(of_41));
    EXPECT_EQ(redirect_keys.back().rfind("k=7\r\nc=on\r\nn=*73\r\n", 0), 0u) << texts(lists(of_41));

    ASSERT_EQ("200", press("41", "*73"));
    EXPECT_EQ(wait_cell("extensions", 41, "cfa", ""), "") << log_text();
}

// Key requests that name nothing the codes match: no cell changes, no
// crash (the daemon still answers a last press).
TEST_F(button_lists_daemon, key_requests_with_an_empty_or_odd_user_or_without_domain_codes_change_nothing)
{
    size_t of_41 = start_phone("41", "keys41", true);
    ASSERT_EQ(wait_lists(of_41, 1).size(), 1u) << log_text();
    const char* const odd_users[] = {"", "*70"};
    for (const char* user : odd_users)
    {
        std::string answer = press("41", user);
        EXPECT_TRUE(std::regex_match(answer, std::regex("[2-6][0-9][0-9]"))) << "user '" << user << "': " << answer;
    }
    // 71 of other.org, whose domain has no codes, presses what 41 would.
    for (const char* user : {"*78"})
        EXPECT_TRUE(std::regex_match(press("71", user, "other.org"), std::regex("[2-6][0-9][0-9]")))
            << "user '" << user << "'";

    ASSERT_EQ("200", press("41", "*78"));
    EXPECT_EQ(wait_cell("extensions", 41, "dnd", "true"), "true") << "the daemon still takes key requests\n"
                                                                  << log_text();
    EXPECT_EQ(cell("colines", 50, "user"), "");
    EXPECT_EQ(cell("extensions", 41, "cfa"), "");
    EXPECT_EQ(cell("extensions", 71, "dnd"), "");
    EXPECT_EQ(cell("extensions", 71, "cfa"), "");
}

}  // namespace button_lists_daemon_test
