// The limits a new call meets, over the real tables: the system's and the
// domain's number of calls, the lines of an extension with and without call
// waiting, and the routing loop guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_model_fixture.h"
#include "calls/call_resources.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"

namespace call_limits_test {

// Checks the three guards a new call passes: the call limits of system and domain, the free lines
// of an extension, and the count of routing passes. Each table-driven test writes rows and
// settings, calls the guard and compares its answer, and where a guard logs its refusal, the log
// as well. Tables and log are shared by the cases of a test, so a case empties what it counts or
// works on a new row.
class call_limits : public call_model_test {
protected:
    void TearDown() override
    {
        // Settings are not part of the tables, so the values the tests write are put back here: no
        // system limit and ten loops.
        set_setting_raw(setting_max_calls, str());
        set_setting_raw(setting_max_loop, str("10"));
        call_model_test::TearDown();
    }

    // An extension account (users row of type "extensions" and its detail row).
    static int extension(const char* lines, const char* cw)
    {
        // An account spans two rows: the users row holds the number of the extensions row in its
        // id cell. The number returned is that of the users row, which is also what a leg's ext
        // cell holds.
        int detail = extensions.new_row(false);
        extensions.set(detail, column::lines, lines, false, false);
        extensions.set(detail, column::cw, cw, false, false);
        int account = users.new_row(false);
        users.set(account, column::type, "extensions", false, false);
        users.set(account, column::id, decimal(detail), false, false);
        return account;
    }

    // The call number is only written into ref; no call object is created for it. An empty connect
    // stands for a leg that is not connected.
    static void leg_of(int account, int call, const char* connect = "")
    {
        int leg = legs.new_row(false);
        legs.set(leg, column::ext, decimal(account), false, false);
        legs.set(leg, column::ref, decimal(call), false, false);
        legs.set(leg, column::connect, connect, false, false);
    }
};

// One row of the limits table; an empty limit means that no limit applies.
struct limit_case {
    const char* what;
    const char* system_max;   // setting max_calls
    const char* domain_max;   // the domain's max_calls
    int domain_calls;         // call objects of the domain
    int other_calls;          // call objects of another domain
    int additional;
    bool admitted;
    const char* logged;       // the refusal line, or ""
};

// A request passes when existing plus additional calls do not exceed the limit. With a maximum of
// 3 and 2 calls present, asking for 2 gives 4 and is refused as a whole, although one place is
// left; with 4 of 5 in use, one more gives exactly 5 and passes.
TEST_F(call_limits, system_and_domain_limits_admit_up_to_their_number)
{
    const limit_case cases[] = {
        {"system full", "3", "", 0, 3, 1, false,
         "System has already 3 calls, rejecting additional 1 calls because of maximum 3"},
        {"system one below its limit", "3", "", 1, 1, 1, true, ""},
        {"system asked for two with one place left", "3", "", 2, 0, 2, false,
         "System has already 2 calls, rejecting additional 2 calls because of maximum 3"},
        {"domain 2 with 1 call admits one more", "", "2", 1, 0, 1, true, ""},
        {"domain 2 with 2 calls refuses", "", "2", 2, 5, 1, false,
         "Domain example.com has already 2 calls, rejecting additional 1 calls because of maximum 2"},
        {"domain 5 carries 5", "", "5", 4, 0, 1, true, ""},
        {"other domains' calls do not count for the domain", "", "2", 0, 9, 2, true, ""},
        {"the system refuses before the domain is asked", "4", "1", 1, 3, 1, false,
         "System has already 4 calls, rejecting additional 1 calls because of maximum 4"},
        {"no limits", "", "", 40, 40, 10, true, ""},
    };
    int domain = domains.new_row(false);
    domains.set(domain, column::name, "example.com", false, false);
    for (const limit_case& c : cases) {
        // Both limits count rows of this table, so calls left from the case before would shift the
        // numbers.
        cobjs.clear();
        forget_log(c.what);
        set_setting_raw(setting_max_calls, str(c.system_max));
        domains.set(domain, column::max_calls, c.domain_max, false, false);
        for (int i = 0; i < c.domain_calls; i++)
            cobjs.set(cobjs.new_row(false), column::domain, decimal(domain), false, false);
        // These calls count for the system but not for the domain; domain + 1 only has to differ
        // from domain and needs no row of its own.
        for (int i = 0; i < c.other_calls; i++)
            cobjs.set(cobjs.new_row(false), column::domain, decimal(domain + 1), false, false);
        EXPECT_EQ(check_call_limits(domain, c.additional), c.admitted) << c.what;
        // Exactly one refusal line may appear. In the case where both limits are exceeded, this
        // shows that the domain is no longer asked once the system has refused.
        EXPECT_EQ(count_lines_containing("rejecting additional"), c.logged[0] ? 1 : 0) << c.what;
        if (c.logged[0]) {
            EXPECT_EQ(count_lines_containing(c.logged), 1) << c.what;
        }
    }
}

// One row of the free line table; check_call_waiting and any_leg are passed on to the function as
// they are.
struct line_case {
    const char* what;
    const char* lines;
    const char* cw;
    std::vector<int> leg_calls;   // one leg of the extension per entry, in that call
    bool check_call_waiting;
    bool any_leg;
    bool free;
};

// Lines are compared with the number of different calls, not of legs: {1, 1, 1} is one call and
// leaves one of two lines free, {1, 2} uses both. Zero lines admit nothing, while an empty value
// sets no limit. With any_leg, or with call waiting off and checked, a single leg refuses whatever
// the lines.
TEST_F(call_limits, an_extension_has_a_free_line_while_its_calls_stay_below_its_lines)
{
    const line_case cases[] = {
        {"three ringing legs of one call take one of two lines", "2", "true", {1, 1, 1}, true, false, true},
        {"legs of two calls take both lines", "2", "true", {1, 2}, true, false, false},
        {"one call of one line", "1", "true", {1}, false, false, false},
        {"no call on one line", "1", "true", {}, false, false, true},
        {"no call waiting and a leg, whatever the lines", "5", "false", {1}, true, false, false},
        {"no call waiting and no leg", "5", "false", {}, true, false, true},
        {"call waiting off but not checked", "5", "false", {1}, false, false, true},
        {"empty lines admit", "", "true", {1, 2, 3}, false, false, true},
        {"any leg with one leg", "2", "true", {1}, false, true, false},
        {"any leg without legs", "2", "true", {}, false, true, true},
        {"zero lines", "0", "true", {}, false, false, false},
    };
    for (const line_case& c : cases) {
        legs.clear();
        int account = extension(c.lines, c.cw);
        // In the case without calls on one line, counting this other account's leg would make it 1
        // of 1 and turn the expected true into false.
        int other = extension("1", "true");
        leg_of(other, 9);   // another extension's leg counts for nobody else
        for (int call : c.leg_calls)
            leg_of(account, call);
        EXPECT_EQ(extension_has_free_line(account, c.check_call_waiting, c.any_leg), c.free) << c.what;
    }
    // Account 0 is no extension, so it is admitted even with both stricter checks switched on.
    EXPECT_TRUE(extension_has_free_line(0, true, true));
}

TEST_F(call_limits, connected_legs_of_an_account)
{
    int account = extension("2", "true");
    leg_of(account, 1, "1797204600.5");
    leg_of(account, 1);
    leg_of(account, 2, "1797204601.0");
    leg_of(extension("2", "true"), 3, "1797204602.0");
    // Of the account's three legs the one with an empty connect is left out, and the fourth leg
    // belongs to another account, which leaves 2.
    EXPECT_EQ(count_connected_legs_of_account(account), 2);
    EXPECT_EQ(count_connected_legs_of_account(account + 100), 0);
}

// With max_loop 10 a call is routed eleven times; the twelfth check refuses.
TEST_F(call_limits, the_loop_guard_refuses_the_pass_after_max_loop)
{
    struct loop_case {
        const char* max_loop;
        int refused_at;   // the first check that answers true
    };
    // The refusing check is the setting plus two: with 3, checks one to four pass and the fifth
    // refuses. An empty setting acts like 0 and still lets one pass through.
    const loop_case cases[] = {{"10", 12}, {"", 2}, {"0", 2}, {"3", 5}};
    for (const loop_case& c : cases) {
        set_setting_raw(setting_max_loop, str(c.max_loop));
        int call = cobjs.new_row(false);
        forget_log(c.max_loop);
        int check = 1;
        // The bound of 50 ends the loop if the guard never refuses, so the comparison below fails
        // instead of the test hanging.
        while (check < 50 && !check_redirection_loops(call))
            check++;
        EXPECT_EQ(check, c.refused_at) << c.max_loop;
        // Passed checks raise the count by one each and the refusing one leaves it alone: with 10,
        // eleven passes store 11 and the twelfth check keeps it.
        EXPECT_EQ(cell(cobjs, call, "loop"), std::to_string(c.refused_at - 1)) << c.max_loop;
        EXPECT_EQ(count_lines_containing("Too many redirection loops"), 1) << c.max_loop;
    }
    // A count with no next value refuses even under the largest setting.
    set_setting_raw(setting_max_loop, str("2147483647"));
    int call = cobjs.new_row(false);
    // The first check raises the count to 2147483647, which equals the setting and does not exceed
    // it; the second refuses because adding one more would overflow, and the stored count stays.
    cobjs.set(call, column::loop, "2147483646", false, false);
    EXPECT_FALSE(check_redirection_loops(call));
    EXPECT_TRUE(check_redirection_loops(call));
    EXPECT_EQ(cell(cobjs, call, "loop"), "2147483647");
}

}  // namespace call_limits_test
