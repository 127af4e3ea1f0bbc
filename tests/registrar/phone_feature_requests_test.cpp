// Feature codes sent by phones that take button lists (MESSAGE to a code of
// the phone's domain): seizing, taking over and releasing a CO line (and
// refusing a name that is no CO line, without touching the line of that
// number), do-not-disturb with one toggling code and with two, agent login
// with one code and with two (a queue name after the login code logs in to
// that queue), call forwarding set and cleared, the prefix codes before the
// whole-text ones, and requests that match nothing or come from nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registrar/auto_callback_hooks.h"
#include "db/column_names.h"
#include "registrar/phone_feature_requests.h"
#include "tests/registrar/acd_agent_ids.h"
#include "tests/registrar/publishing_fixture.h"

namespace phone_feature_requests_test {

// The ACD agents are a hook that distribution/ fills; in their place
// recorders of each call ("login A Q", "logout A Q"; queue 0 for the forms
// of every queue) and a reading of `agents` as account ids.
std::vector<std::string> agent_requests;

bool record_login(int account, int queue)
{
    agent_requests.push_back("login " + std::to_string(account) + " " + std::to_string(queue));
    return true;
}

bool record_logout(int account, int queue)
{
    agent_requests.push_back("logout " + std::to_string(account) + " " + std::to_string(queue));
    return true;
}

bool record_login_all(int account) { return record_login(account, 0); }
bool record_logout_all(int account) { return record_logout(account, 0); }

// The accounts whose callbacks were started, in call order.
std::vector<int> auto_callback_accounts;

void record_auto_callback(int account_id)
{
    auto_callback_accounts.push_back(account_id);
}

class phone_feature_requests : public publishing_test {
protected:
    int phone41 = 0;
    int phone42 = 0;

    void SetUp() override
    {
        publishing_test::SetUp();
        set_log_category(3, true);
        phone41 = phone(1);
        phone42 = phone(2);
        // extension 42's `users` `id` is 2: a line row of that number that
        // belongs to nobody's name.
        colines.set(2, column::user, "9", false, false);
        colines.set(2, column::ts, "0100000000000000", false, false);
        auto_callback_accounts.clear();
        agent_requests.clear();
        acd_agent_calls = acd_agent_hooks{record_login, record_logout, record_login_all, record_logout_all,
                                          nullptr,      nullptr,       nullptr};
        answer_acd_agent_questions_by_ids();
        auto_callback_calls.run = record_auto_callback;
    }

    void TearDown() override
    {
        acd_agent_calls = acd_agent_hooks{};
        set_log_category(3, false);
        auto_callback_calls.run = nullptr;
        publishing_test::TearDown();
    }

    static int phone(int account)
    {
        int row = registrations.new_row(false);
        registrations.set(row, column::domain, "1", false, false);
        registrations.set(row, column::fuser, str(account, 0), false, false);
        registrations.set(row, column::tuser, str(account, 0), false, false);
        registrations.set(row, column::callid, str::format("reg-%d", row), false, false);
        return row;
    }
    static void codes(std::vector<std::pair<const char*, const char*>> cells)
    {
        for (const auto& c : cells)
            domains.set(1, c.first, c.second, false, false);
    }
    static void press(int registration, const std::string& user)
    {
        handle_registration_feature_code(registration, "<sip:41@localhost>",
                                         str_of("<sip:" + user + "@localhost>"), "key");
    }
    static void mark_line_lamp()
    {
        int row = lamps.new_row(false);
        lamps.set(row, column::user, "10", false, false);
    }
    static bool line_lamp_left() { return lamps.find_row(column::user, "10") != 0; }
    static std::string line(int row, const char* column) { return text_of(colines.get(row, column)); }
    static std::string ext(int account, const char* column) { return text_of(extensions.get(account, column)); }
    static std::string agent_calls()
    {
        std::string out;
        for (const std::string& c : agent_requests)
            out += c + ";";
        agent_requests.clear();
        return out;
    }
};

TEST_F(phone_feature_requests, seize_take_over_and_release_a_line)
{
    codes({{"code_seize", "*4"}, {"code_unseize", "*5"}});
    // Without watchers, publishing the line drops its stored lamps: a lamp
    // row put there before each request shows whether the line was published.
    mark_line_lamp();
    press(phone41, "*4line1");
    EXPECT_EQ(line(1, column::user), "1");
    EXPECT_EQ(line(1, column::ts).size(), 16u);
    EXPECT_FALSE(line_lamp_left()) << "the seizure is published";
    // 42's phone takes the line over.
    mark_line_lamp();
    press(phone42, "*4line1");
    EXPECT_EQ(line(1, column::user), "2");
    EXPECT_FALSE(line_lamp_left());
    mark_line_lamp();
    press(phone42, "*5line1");
    EXPECT_EQ(line(1, column::user), "");
    EXPECT_EQ(line(1, column::ts), "");
    EXPECT_FALSE(line_lamp_left());
    // A request that is no line code publishes nothing.
    mark_line_lamp();
    press(phone42, "*6line1");
    EXPECT_TRUE(line_lamp_left());
}

TEST_F(phone_feature_requests, a_name_that_is_no_line_changes_no_row)
{
    codes({{"code_seize", "*4"}, {"code_unseize", "*5"}});
    struct {
        const char* dialled;
        const char* logged;   // "" for no line
    } cases[] = {
        {"*442", "Seize line: Cannot find line 42"},
        {"*542", ""},
        {"*4nope", "Seize line: Cannot find line nope"},
        {"*5nope", ""},
    };
    for (const auto& c : cases) {
        int before = *c.logged ? logged_with(c.logged) : 0;
        press(phone41, c.dialled);
        EXPECT_EQ(line(2, column::user), "9") << c.dialled;
        EXPECT_EQ(line(2, column::ts), "0100000000000000") << c.dialled;
        EXPECT_EQ(line(1, column::user), "") << c.dialled;
        if (*c.logged) {
            EXPECT_EQ(logged_with(c.logged), before + 1) << c.dialled;
        }
    }
}

TEST_F(phone_feature_requests, one_dnd_code_toggles_each_accounts_own_state)
{
    codes({{"code_dnde", "*7"}, {"code_dndd", "*7"}});
    press(phone41, "*7");
    EXPECT_EQ(ext(1, column::dnd), "true");
    press(phone42, "*7");
    EXPECT_EQ(ext(2, column::dnd), "true");
    press(phone41, "*7");
    EXPECT_EQ(ext(1, column::dnd), "false");
    EXPECT_EQ(ext(2, column::dnd), "true");
    EXPECT_EQ(auto_callback_accounts, std::vector<int>{1});
    press(phone41, "*7");
    EXPECT_EQ(ext(1, column::dnd), "true");
}

TEST_F(phone_feature_requests, two_dnd_codes_and_callbacks_only_without_calls)
{
    codes({{"code_dnde", "*7"}, {"code_dndd", "*8"}});
    press(phone41, "*7");
    press(phone41, "*7");
    EXPECT_EQ(ext(1, column::dnd), "true") << "the on code does not toggle";
    // 41 has a call: off, but no callbacks yet.
    call(20, "connected", "<sip:41@localhost>", "<sip:42@localhost>", 30);
    leg(30, 20, 1, "l30@h", true);
    press(phone41, "*8");
    EXPECT_EQ(ext(1, column::dnd), "false");
    EXPECT_TRUE(auto_callback_accounts.empty());
    press(phone42, "*8");
    EXPECT_EQ(ext(2, column::dnd), "false");
    EXPECT_EQ(auto_callback_accounts, std::vector<int>{2});
}

TEST_F(phone_feature_requests, agent_codes)
{
    // One toggling code: whether the queue (or any queue) lists the agent
    // decides.
    codes({{"code_agent_login", "*6"}, {"code_agent_logout", "*6"}});
    press(phone41, "*6queue");
    press(phone41, "*6");
    acds.set(1, column::agents, "2 1", false, false);
    press(phone41, "*6queue");
    press(phone41, "*6");
    EXPECT_EQ(agent_calls(), "login 1 12;login 1 0;logout 1 12;logout 1 0;");
    acds.set(1, column::agents, "", false, false);
    codes({{"code_agent_login", "*6"}, {"code_agent_logout", "*9"}});
    press(phone41, "*6queue");
    press(phone41, "*6queue");
    press(phone41, "*9queue");
    press(phone41, "*6");
    press(phone41, "*9");
    press(phone41, "*6nobody");
    EXPECT_EQ(agent_calls(), "login 1 12;login 1 12;logout 1 12;login 1 0;logout 1 0;login 1 0;");
    // A logout code that extends the login code stays a logout.
    codes({{"code_agent_login", "*6"}, {"code_agent_logout", "*66"}});
    press(phone41, "*66queue");
    press(phone41, "*6queue");
    EXPECT_EQ(agent_calls(), "logout 1 12;login 1 12;");
    // A login with no calls starts the callbacks towards the agent.
    EXPECT_FALSE(auto_callback_accounts.empty());
    EXPECT_EQ(auto_callback_accounts[0], 1);
}

TEST_F(phone_feature_requests, forwarding_codes)
{
    codes({{"code_cfae", "*3"}, {"code_cfad", "*31"}});
    press(phone41, "*3123");
    EXPECT_EQ(ext(1, column::cfa), "123");
    // "*31" begins with the set code: it forwards to "1".
    press(phone41, "*31");
    EXPECT_EQ(ext(1, column::cfa), "1");
    press(phone41, "*3");
    EXPECT_EQ(ext(1, column::cfa), "") << "the code alone clears the forwarding";
    codes({{"code_cfad", "*2"}});
    press(phone41, "*3555");
    press(phone42, "*3777");
    press(phone41, "*2");
    EXPECT_EQ(ext(1, column::cfa), "");
    EXPECT_EQ(ext(2, column::cfa), "777");
}

TEST_F(phone_feature_requests, nothing_for_no_match_bad_to_or_no_registration)
{
    codes({{"code_dnde", "*7"}, {"code_dndd", ""}, {"code_seize", ""}, {"code_cfae", ""}, {"code_cfad", ""}});
    int lines_before = count_lines_containing("");
    const char* tos[] = {"<sip:@localhost>", "", "garbage", "<sip:*70@localhost>", "<sip:*@localhost>",
                         "<sip:%00@localhost>", "<tel:>"};
    for (const char* to : tos)
        handle_registration_feature_code(phone41, "", to, "");
    handle_registration_feature_code(0, "", "<sip:*7@localhost>", "");
    handle_registration_feature_code(999, "", "<sip:*7@localhost>", "");
    EXPECT_EQ(ext(1, column::dnd), "");
    EXPECT_EQ(ext(1, column::cfa), "");
    EXPECT_EQ(line(1, column::user), "");
    EXPECT_TRUE(agent_calls().empty());
    EXPECT_EQ(count_lines_containing(""), lines_before) << "no log line";
    // The code itself works.
    press(phone41, "*7");
    EXPECT_EQ(ext(1, column::dnd), "true");
}

}  // namespace phone_feature_requests_test
