// The look-ups over the registration rows: expiry, subscriptions direct and
// through resource lists, dialog watching, the password push and the table
// of an account's registrations.
#include <gtest/gtest.h>

#include "registrar/registration_lookups.h"
#include "db/column_names.h"
#include "tests/registrar/registration_fixture.h"

namespace registration_lookups_test {

// In nanoseconds, and far enough from zero that a row some seconds in the past still has a
// positive date.
const int64_t pinned_now = 1000000000000;

class registration_lookups : public registration_test {
protected:
    // A row of the account's subscription (or binding, event empty) whose
    // expiry lies the given milliseconds from the pinned now.
    int subscription(int account, const char* event, int64_t ms_ahead, const char* call_id = "s")
    {
        int row = registrations.new_row(false);
        // The account stands on both sides, as the one watched and the one that subscribed.
        registrations.set(row, column::tuser, str(account, 0), false, false);
        registrations.set(row, column::fuser, str(account, 0), false, false);
        registrations.set(row, column::event, event, false, false);
        registrations.set(row, column::callid, call_id, false, false);
        // Milliseconds become nanoseconds, and the date is stored as hex text: -1000 gives
        // 999000000000 before the conversion.
        registrations.set(row, column::date, u64_to_hex((uint64_t)(pinned_now + ms_ahead * 1000000)), false, false);
        return row;
    }

    void SetUp() override
    {
        registration_test::SetUp();
        // Pinned after the base SetUp, so the dates the tests compute and the clock that the
        // look-ups read agree exactly; TearDown resets the pin.
        rtimestamp_pin(pinned_now);
    }
};

TEST_F(registration_lookups, a_row_1_s_past_its_date_is_returned_and_at_2_s_deleted)
{
    struct expiry_case {
        int64_t ms_ahead;
        // The limit lies at 1.5 s past the date: -1499 ms rounds to one second and the row stays,
        // -1500 ms rounds to two and the look-up deletes it.
        bool current;
    } cases[] = {{-1000, true}, {-1499, true}, {-1500, false}, {-2000, false}, {5000, true}};
    for (const expiry_case& c : cases) {
        int row = subscription(2, "dialog", c.ms_ahead);
        // The index row names no user, so the registration is found directly; the index row is
        // there to show that it goes along with an expired registration.
        int index = regidx.new_row(false);
        regidx.set(index, column::reg, str(row, 0), false, false);
        std::set<int> found = find_subscriptions(2, "dialog");
        EXPECT_EQ(found.count(row), c.current ? 1u : 0u) << c.ms_ahead;
        EXPECT_EQ(registrations.has_row(row), c.current) << c.ms_ahead;
        EXPECT_EQ(regidx.has_row(index), c.current) << c.ms_ahead << ": no regidx row outlives its registration";
        // Clears the rows that are still current, so that each round starts without those of the
        // round before.
        delete_registration_row(row);
    }
}

TEST_F(registration_lookups, a_row_reached_directly_and_through_a_list_is_returned_once)
{
    int direct = subscription(2, "dialog", 60000);
    // Belongs to account 1; account 2 can reach it only through the regidx rows below.
    int list = subscription(1, "dialog", 60000);
    int other_event = subscription(2, "presence", 60000);
    // Member 2 is entered twice on purpose, and member 3 belongs to another account: neither may
    // add to the result for account 2.
    const char* members[][2] = {{"2", "dialog"}, {"2", "dialog"}, {"3", "dialog"}};
    for (auto& m : members) {
        int index = regidx.new_row(false);
        regidx.set(index, column::user, m[0], false, false);
        regidx.set(index, column::reg, str(m[1] == std::string("dialog") ? list : direct, 0), false, false);
        regidx.set(index, column::event, m[1], false, false);
    }
    // The direct subscription is indexed as well, so it is reached in two ways and must still
    // count once.
    int also_direct = regidx.new_row(false);
    regidx.set(also_direct, column::user, "2", false, false);
    regidx.set(also_direct, column::reg, str(direct, 0), false, false);
    regidx.set(also_direct, column::event, "dialog", false, false);
    EXPECT_EQ(find_subscriptions(2, "dialog"), (std::set<int>{direct, list}));
    // The index rows are for dialog, so the presence look-up finds the direct row alone.
    EXPECT_EQ(find_subscriptions(2, "presence"), (std::set<int>{other_event}));
}

TEST_F(registration_lookups, dialog_patterns_let_15_and_31_watch_but_not_22)
{
    // Patterns are separated by a space: "1*" lets 15 in, "3?" lets 31 in, and 22 fits neither.
    users.set(1, column::dialog_subscribe, "1* 3?", false, false);
    struct watch_case {
        int watcher;
        bool allowed;
    } cases[] = {{6, true}, {7, true}, {8, false}, {1, true}};
    for (const watch_case& c : cases)
        EXPECT_EQ(may_watch_dialog(1, c.watcher), c.allowed) << c.watcher;
    EXPECT_TRUE(may_watch_dialog(2, 8)) << "an empty list lets everyone watch";
}

TEST_F(registration_lookups, a_changed_password_goes_to_each_current_row_of_the_account)
{
    // Two current rows of account 1, a binding and a subscription, then one 5 s past its date and
    // one of another account; only the first two may get the password.
    subscription(1, "", 60000, "bind-1");
    subscription(1, "dialog", 60000, "sub-1");
    subscription(1, "", -5000, "gone-1");
    subscription(2, "", 60000, "other");
    push_account_password(1);
    // Comparing vectors also fixes the order, which is that of the rows' creation, and rules out a
    // second push to the same row.
    EXPECT_EQ(registration_fixture::passwords,
              (std::vector<std::pair<std::string, std::string>>{{"bind-1", "pw41"}, {"sub-1", "pw41"}}));
    // The password goes to the core but must not appear in the log.
    EXPECT_EQ(logged_with("pw41"), 0);
}

TEST_F(registration_lookups, the_table_shows_current_rows_escaped_and_drops_expired_ones)
{
    // An account without rows gives no table at all, not an empty one.
    EXPECT_EQ(registration_fixture::text(format_registration_table(1, "/reg", "C", "U", "E", "V", "A", "X")), "");
    int shown = subscription(1, "", 30400);
    registrations.set(shown, column::contact, "<sip:41@10.0.0.1>", false, false);
    registrations.set(shown, column::adr, "udp:10.0.0.1:5060", false, false);
    registrations.set(shown, column::user_agent, "A&B", false, false);
    // The headings are passed in another order than they are shown: C, U, E, V, A, X come out as
    // V, A, C, U, E, X. The 30400 ms left show as 30, and the link carries the row id.
    std::string table = registration_fixture::text(format_registration_table(1, "/reg", "C", "U", "E", "V", "A", "X"));
    EXPECT_EQ(table, "<table id=\"reg_table\"><TBODY>\r\n"
                     "<tr class=\"header5Text\"><td>V</td><td>A</td><td>C</td><td>U</td><td>E</td><td>X</td></tr>\r\n"
                     "<tr><td>REGISTER</td><td>41</td><td>&#60;sip:41@10.0.0.1&#62; (udp:10.0.0.1:5060)</td>"
                     "<td>A&#38;B</td><td>30</td><td><a href=\"/reg?checksync=" + std::to_string(shown) +
                         "\">check-sync</a></td></tr>\r\n"
                     "</TBODY></table>\r\n");
    delete_registration_row(shown);
    // 400 ms are still ahead, but they come to 0 whole seconds, so the table drops the row. This
    // is stricter than find_subscriptions, which keeps a row for a while after its date. Since a
    // row existed at the start, the empty table frame remains.
    int expired = subscription(1, "", 400);
    EXPECT_EQ(registration_fixture::text(format_registration_table(1, "/reg", "C", "U", "E", "V", "A", "")),
              "<table id=\"reg_table\"><TBODY>\r\n</TBODY></table>\r\n");
    EXPECT_FALSE(registrations.has_row(expired));
}

TEST_F(registration_lookups, calls_go_to_the_redirect_account_of_the_own_domain)
{
    extensions.set(1, column::cfr, "42", false, false);
    extensions.set(2, column::cfr, "51", false, false);
    // One step only: 41 leads to 42, whose own redirect is not followed.
    EXPECT_EQ(redirect_target_account(1), 2);
    EXPECT_EQ(redirect_target_account(2), 2) << "51 is in another domain";
    // Account 4 is the hunt group, which has no extensions row to read a redirect from, so the
    // account itself comes back.
    EXPECT_EQ(redirect_target_account(4), 4) << "no extension";
}

}  // namespace registration_lookups_test
