// The click-to-dial starters in-process: the caller call is created for the
// account with the destination as From and the user's own number as To (both
// at the account's domain, the numbers escaped); a call that does not start
// (here: no call object, as when the call table is full) is a failure with
// an empty leg id and its log line; the leg id is the first leg's bus name
// of that call object only, empty while unnamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/caller_script_hooks.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "starcodes/click_to_dial.h"
#include "tests/calls/system_events_fixture.h"

namespace click_to_dial_test {

// The caller calls asked for, "account|from|to" each; none is made.
std::vector<std::string> created_calls;

class click_to_dial : public system_events_test {
protected:
    void SetUp() override
    {
        system_events_test::SetUp();
        created_calls.clear();
        caller_script.create = [](int account_id, const str& from, const str& to) {
            created_calls.push_back(std::to_string(account_id) + "|" + text_of(from) + "|" + text_of(to));
            return 0;
        };
    }
    void TearDown() override
    {
        caller_script = caller_script_hooks{};
        system_events_test::TearDown();
    }
};

TEST_F(click_to_dial, the_uris_carry_the_numbers_escaped_at_the_accounts_domain)
{
    EXPECT_EQ(text_of(click_to_dial_uri(1, str("202"))), "<sip:202@localhost>");
    EXPECT_EQ(text_of(click_to_dial_uri(9, str("+1 555"))), "<sip:+1%20555@other.org>");
    std::string forged = text_of(click_to_dial_uri(1, str("1>\r\nX-Injected: 1")));
    EXPECT_EQ(forged.find_first_of("\r\n>"), forged.size() - 1) << forged;
}

TEST_F(click_to_dial, a_call_that_does_not_start_is_a_failure_with_an_empty_leg_id)
{
    struct start_case {
        const char* why;
        bool at_once;
        const char* tapi;
        const char* logged;
    } cases[] = {
        {"c2d", false, "", "c2d: create call failed"},
        {"c2d2 with a TAPI text", true, "line-7", "c2d2: create call failed"},
    };
    for (const start_case& c : cases) {
        str leg_id = "stale";
        bool started = c.at_once ? start_c2d2_call(leg_id, 1, str("41"), str("+1 555"), str(c.tapi))
                                 : start_c2d_call(leg_id, 1, str("41"), str("+1 555"), str(c.tapi));
        EXPECT_FALSE(started) << c.why;
        EXPECT_EQ(text_of(leg_id), "") << c.why;
        EXPECT_EQ(created_calls, std::vector<std::string>{"1|<sip:+1%20555@localhost>|<sip:41@localhost>"})
            << c.why;
        created_calls.clear();
        EXPECT_EQ(count_lines_containing(c.logged), 1) << c.why;
    }
}

TEST_F(click_to_dial, the_leg_id_is_the_first_leg_of_that_call_once_named)
{
    int call = cobjs.new_row(false);
    EXPECT_EQ(text_of(click_to_dial_leg_id(call)), "") << "no leg yet";
    int first = new_leg(false, str(), str("cid-1@pbx"), str("<sip:41@localhost>"), str("<sip:202@localhost>"), call,
                        false);
    new_leg(false, str("leg-b"), str("cid-2@pbx"), str("<sip:41@localhost>"), str("<sip:202@localhost>"), call, false);
    EXPECT_EQ(text_of(click_to_dial_leg_id(call)), "") << "the first leg is not named yet";
    legs.set(first, column::id, "leg-a", false, false);
    EXPECT_EQ(text_of(click_to_dial_leg_id(call)), "leg-a");

    // A leg that belongs to no call object answers for no call.
    new_leg(false, str("leg-of-none"), str("cid-3@pbx"), str(), str(), 0, false);
    int other = cobjs.new_row(false);
    EXPECT_EQ(text_of(click_to_dial_leg_id(0)), "");
    EXPECT_EQ(text_of(click_to_dial_leg_id(other)), "");
    EXPECT_EQ(text_of(click_to_dial_leg_id(other + 100)), "");
}

}  // namespace click_to_dial_test
