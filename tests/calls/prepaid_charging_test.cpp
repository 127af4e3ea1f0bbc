// Charging a prepaid call per interval: what each step debits, what it sends
// to the caller's leg (the next timer, the beeps, the advice of charge) and
// when it ends the call instead.
#include <gtest/gtest.h>

#include "accounts/aoc.h"
#include "call_ending_fixture.h"
#include "calls/audio_files.h"
#include "calls/command_builders.h"
#include "calls/prepaid_charging.h"
#include "db/column_names.h"

namespace prepaid_charging_test {

// Fixture with one connected call: a caller leg "11" and a charged leg "12" that costs 0.05 EUR
// per 60 seconds, paid from an account holding 1.00. The tests run charge_call_interval directly,
// with true as last argument for the answer and false for a step of the timer, then compare the
// queued commands, the credit and the leg's running total in cc.
class prepaid_charging : public call_ending_test {
protected:
    int domain = 0;
    int account = 0;
    int call = 0;
    int caller_leg = 0;
    int charged_leg = 0;

    void SetUp() override
    {
        call_ending_test::SetUp();
        domain = domains.new_row(false);
        account = users.new_row(false);
        users.set(account, column::domain, decimal(domain), false, false);
        users.set(account, column::credit, "1.00", false, false);
        call = make_call("extcall", "connected", domain);
        caller_leg = add_leg(call, "11");
        charged_leg = add_leg(call, "12");
        cobjs.set(call, column::leg, decimal(caller_leg), false, false);
        place(charged_leg, "60", "0.05 EUR");
        // Drops what the setup itself queued, so that the first bodies() of a test shows the
        // charging step alone.
        take_queued();
    }

    // Makes a leg a charged one: cd is the interval in seconds, cu the row of the account that
    // pays, cp the price with its currency.
    void place(int leg, const char* interval, const char* price)
    {
        legs.set(leg, column::cd, interval, false, false);
        legs.set(leg, column::cu, decimal(account), false, false);
        legs.set(leg, column::cp, price, false, false);
    }

    void beep_setting(const char* value) { domains.set(domain, column::charge_beep, value, false, false); }
    std::string credit() { return cell(users, account, "credit"); }

    // The interval "60" in cd comes out as 60000 milliseconds, on the caller's leg and not on the
    // charged one.
    static std::string timer() { return text_of(set_dialog_timeout_body("11", "60000", "tocrg", str())); }
    // The amount is the total so far, not the price of one step: after two steps of 0.05 it is
    // 0.10.
    static std::string aoc(const char* amount)
    {
        return text_of(send_aoc_body("11", make_aoc_xml(amount, "EUR")));
    }
    static std::string beep(const char* file)
    {
        return text_of(set_playfile_speed_body("11", resolve_played_files("11", file), true, false, str()));
    }
    // The command that ends one leg with 486. A call that runs out of credit shows it twice, for
    // "11" and then for "12".
    static std::string busy(const char* port)
    {
        return text_of(
            set_dialog_state_body(port, str(), false, false, false, str(), false, 486, "Busy Here", str(), false));
    }
};

TEST_F(prepaid_charging, the_answer_takes_one_price_arms_the_timer_and_tells_the_total_without_a_beep)
{
    // With the beep set to "always", its absence in the first step can only come from the answer
    // flag.
    beep_setting("always");
    charge_call_interval(call, caller_leg, "11", legs.get(charged_leg, column::cc), true);
    EXPECT_EQ(joined(bodies()), joined({timer(), aoc("0.05")}));
    EXPECT_EQ(credit(), "0.95");
    EXPECT_EQ(cell(legs, charged_leg, "cc"), "0.05");
    // The next step, from the timer, beeps as the domain asks.
    charge_call_interval(call, caller_leg, "11", str(), false);
    // This step gets an empty amount, yet the total goes on from 0.05 to 0.10: a timer step takes
    // it from the charged leg's cc. The beep comes between the timer and the advice of charge.
    EXPECT_EQ(joined(bodies()), joined({timer(), beep("$m/bi_charge1.wav"), aoc("0.10")}));
    EXPECT_EQ(credit(), "0.90");
    EXPECT_EQ(cell(legs, charged_leg, "cc"), "0.10");
}

TEST_F(prepaid_charging, the_charge_placed_with_the_leg_is_debited_at_the_answer)
{
    // The 0.20 has not been taken from the credit yet, so the answer debits it with the first
    // price: 0.20 + 0.05 = 0.25, which leaves 0.75 of 1.00.
    legs.set(charged_leg, column::cc, "0.20", false, false);
    charge_call_interval(call, caller_leg, "11", legs.get(charged_leg, column::cc), true);
    EXPECT_EQ(joined(bodies()), joined({timer(), aoc("0.25")}));
    EXPECT_EQ(credit(), "0.75");
}

TEST_F(prepaid_charging, the_last_covered_interval_beeps_and_the_next_step_ends_the_call)
{
    // The credit pays for exactly one more interval. An empty setting acts like "low" and "always"
    // here; only "never" keeps the call silent.
    struct beep_case {
        const char* setting;
        bool beeps;
    } cases[] = {{"always", true}, {"", true}, {"low", true}, {"never", false}};
    for (const beep_case& c : cases) {
        beep_setting(c.setting);
        users.set(account, column::credit, "0.05", false, false);
        legs.set(charged_leg, column::cc, "0.05", false, false);
        // The round before ended both legs, so their states are emptied along with the new credit
        // and total; otherwise the rounds would depend on each other.
        legs.set(caller_leg, column::state, str(), false, false);
        legs.set(charged_leg, column::state, str(), false, false);
        charge_call_interval(call, caller_leg, "11", str(), false);
        std::vector<std::string> expected = {timer()};
        // 0.05 - 0.05 leaves 0.00, less than another price, so the file is bi_charge3 and not the
        // bi_charge1 of an ordinary step.
        if (c.beeps)
            expected.push_back(beep("$m/bi_charge3.wav"));
        expected.push_back(aoc("0.10"));
        EXPECT_EQ(joined(bodies()), joined(expected)) << c.setting;
        EXPECT_EQ(credit(), "0.00") << c.setting;
        // With 0.00 left the price of 0.05 is not covered: both legs end, nothing is debited, no
        // timer is armed and cc stays at 0.10.
        charge_call_interval(call, caller_leg, "11", str(), false);
        EXPECT_EQ(joined(bodies()), joined({busy("11"), busy("12")})) << c.setting;
        EXPECT_EQ(credit(), "0.00") << c.setting;
        EXPECT_EQ(cell(legs, charged_leg, "cc"), "0.10") << c.setting;
    }
}

TEST_F(prepaid_charging, a_credit_below_one_price_at_the_answer_ends_the_call_at_once)
{
    // 0.04 is the closest amount below the price of 0.05; the negative ones must not pass as
    // credit either.
    for (const char* too_little : {"0.04", "0", "-1.50", "-0.01"}) {
        users.set(account, column::credit, too_little, false, false);
        legs.set(caller_leg, column::state, str(), false, false);
        legs.set(charged_leg, column::state, str(), false, false);
        charge_call_interval(call, caller_leg, "11", str(), true);
        EXPECT_EQ(joined(bodies()), joined({busy("11"), busy("12")})) << too_little;
        // The text is compared as it was written: "0" stays "0" and is not rewritten as "0.00", so
        // the cell was left alone.
        EXPECT_EQ(credit(), too_little);
        EXPECT_EQ(cell(legs, charged_leg, "cc"), "") << too_little;
    }
}

TEST_F(prepaid_charging, an_account_without_credit_of_its_own_spends_its_domains)
{
    // An empty cell means no credit of its own, unlike "0", which ends the call. The domain pays,
    // 2 - 0.05 = 1.95, and the account's cell stays empty.
    users.set(account, column::credit, str(), false, false);
    domains.set(domain, column::credit, "2", false, false);
    charge_call_interval(call, caller_leg, "11", str(), true);
    EXPECT_EQ(joined(bodies()), joined({timer(), aoc("0.05")}));
    EXPECT_EQ(cell(domains, domain, "credit"), "1.95");
    EXPECT_EQ(credit(), "");
}

TEST_F(prepaid_charging, the_charged_leg_is_the_first_other_leg_even_when_it_lost)
{
    int winner = add_leg(call, "13");
    // Interval, price and currency all differ from the first leg's, so charging the wrong leg
    // would show in the timer, the amount and the cell.
    place(winner, "30", "1.00 USD");
    legs.set(charged_leg, column::state, "terminated", false, false);
    take_queued();
    charge_call_interval(call, caller_leg, "11", str(), true);
    EXPECT_EQ(joined(bodies()), joined({timer(), aoc("0.05")}));
    EXPECT_EQ(cell(legs, charged_leg, "cc"), "0.05");
    EXPECT_EQ(cell(legs, winner, "cc"), "");
}

TEST_F(prepaid_charging, a_call_without_a_charged_leg_is_not_charged)
{
    // An interval that is not a number above zero makes the leg uncharged, although its price and
    // account are still set.
    struct uncharged_case {
        const char* why;
        const char* interval;
    } cases[] = {{"no interval", ""}, {"a zero interval", "0"}, {"no number", "soon"}, {"below zero", "-60"}};
    for (const uncharged_case& c : cases) {
        legs.set(charged_leg, column::cd, c.interval, false, false);
        // The 0.50 handed over must not be debited either, and the call is left running: no
        // command at all comes out.
        charge_call_interval(call, caller_leg, "11", "0.50", true);
        EXPECT_TRUE(bodies().empty()) << c.why;
        EXPECT_EQ(credit(), "1.00") << c.why;
    }
    // A call whose only leg is the one given.
    int lone = make_call("extcall", "connected", domain);
    int only = add_leg(lone, "21");
    take_queued();
    charge_call_interval(lone, only, "21", "0.50", true);
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(credit(), "1.00");
}

}  // namespace prepaid_charging_test
