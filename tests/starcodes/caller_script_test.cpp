// The caller script in-process: the starters ring the registrations (or hang
// up at once without one), the answer cancels the other legs, arms the key
// timer and plays the kind's offer, and the keys: the wake-up snooze (five
// minutes on, past the hour and midnight), the "mwi" hand-over to the
// mailbox as owner behind the PIN, unknown keys, the timer, rejections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/account_fields.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/time.h"
#include "starcodes/caller_script.h"
#include "starcodes/scheduled_calls.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/ivr_wiring.h"
#include "tests/ivr/ivr_fixture.h"

namespace caller_script_test {

// 2026-12-13 00:00:00 UTC, the day of the call model fixture's clock.
const uint64_t day_ms = 1797120000000ull;

// Milliseconds since the epoch for a UTC time on the fixture's day: 7:58 is day_ms + 25200000 +
// 3480000.
uint64_t clock_at(int hour, int minute)
{
    return day_ms + (uint64_t)hour * 3600000 + (uint64_t)minute * 60000;
}

// The helpers build on each other: registered() supplies what a start rings, start() gives each
// leg an id, and answer() reports a 200 under that id. Tests call take_queued() between the steps
// to drop the commands of the earlier step, so that their counts cover the last one alone.
class caller_script_fixture : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        timezone_fixture::load_builtin_zones();
        wire_ivr_helpers();
        scheduled_call_calls = scheduled_call_entries();
        caller_script = caller_script_entries();
        // The schedule is global and may hold entries from elsewhere; the queue is drained as
        // well, so that a test sees only commands it caused.
        scheduled_calls.clear();
        take_queued();
    }
    void TearDown() override
    {
        scheduled_calls.clear();
        scheduled_call_calls = scheduled_call_hooks{};
        ivr_test::TearDown();
    }

    // Adds rows without removing earlier ones, so a test that starts several calls has to clear
    // `registrations` in between or the next call rings more legs than it expects.
    static void registered(int account, int count)
    {
        for (int i = 0; i < count; i++) {
            int row = registrations.new_row(false);
            set_row(registrations, row, {{"tuser", std::to_string(account)}, {"event", ""}});
        }
    }

    // A caller call of the kind for account 11 ("123"), rung on its own name.
    static int start(const char* kind)
    {
        int call = new_caller_call(11, "<sip:200@example.org>", "<sip:123@example.org>");
        caller script(call, 0);
        std::string k = kind;
        // Any kind other than "wakeup" and "mwi" is started as a camp call.
        if (k == "wakeup")
            script.start_wakeup("123", "123", 60);
        else if (k == "mwi")
            script.start_mwi("123", 20);
        else
            script.start_camp("123", true, 30);
        // The core names each leg's port (UpdateCID).
        for (int leg : call_legs(call))
            legs.set(leg, column::id, str::format("port-%d", leg), false, false);
        // The number can name a row that is already gone: with no registration to ring, the start
        // removes the call before returning.
        return call;
    }

    static std::string leg_id(int leg) { return text_of(legs.get(leg, column::id)); }

    // The response names its leg only by `call_id`, so the leg's id must be set first. start()
    // does that; a test that creates its call itself must do it by hand.
    static void answer(int call, int leg)
    {
        dialog_response_event response;
        response.call_id = legs.get(leg, column::id);
        response.code = 200;
        caller_connected(call, response);
    }

    // Counts matching texts, not occurrences: a command that contains the part twice counts once.
    static int with_text(const std::vector<std::string>& texts, const std::string& part)
    {
        int n = 0;
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                n++;
        return n;
    }
};

TEST_F(caller_script_fixture, a_start_rings_every_registration_and_keeps_its_values)
{
    registered(11, 2);
    int call = start("wakeup");
    std::vector<std::string> queued = take_queued();
    EXPECT_EQ(with_text(queued, "StartDialog"), 2);
    std::vector<int> rung = call_legs(call);
    ASSERT_EQ(rung.size(), 2u);
    for (int leg : rung)
        EXPECT_EQ(cell(legs, leg, "inbound"), "true");
    // The script's state is kept in the call's row: i1 is the account, i2 the 60 handed to
    // start_wakeup, and i3 and i5 both hold "123" here.
    EXPECT_EQ(cell(cobjs, call, "type"), "caller");
    EXPECT_EQ(cell(cobjs, call, "is"), "wakeup");
    EXPECT_EQ(cell(cobjs, call, "i1"), "11");
    EXPECT_EQ(cell(cobjs, call, "i2"), "60");
    EXPECT_EQ(cell(cobjs, call, "i3"), "123");
    EXPECT_EQ(cell(cobjs, call, "i5"), "123");
}

TEST_F(caller_script_fixture, an_account_without_registration_is_hung_up_at_once)
{
    int call = start("camp");
    EXPECT_TRUE(call_legs(call).empty());
    EXPECT_FALSE(cobjs.has_row(call)) << "a call without legs is removed at once";
}

TEST_F(caller_script_fixture, a_start_without_a_call_object_rings_nobody)
{
    registered(11, 1);
    int legs_before = legs.row_count();
    // Call object 0 stands for no call. Account 11 is registered, so a missing registration can't
    // be the reason that nothing rings.
    caller(0, 0).start_camp("123", true, 30);
    EXPECT_EQ(legs.row_count(), legs_before);
    EXPECT_TRUE(take_queued().empty());
}

TEST_F(caller_script_fixture, the_answer_cancels_the_others_arms_the_timer_and_plays_the_offer)
{
    registered(11, 2);
    // The offer tells the current time, so the clock is pinned before the call starts.
    walltime_pin(clock_at(7, 58));
    int call = start("wakeup");
    std::vector<int> rung = call_legs(call);
    take_queued();
    // The second leg answers, so `leg` can't be right merely by naming the first one rung.
    answer(call, rung[1]);
    std::vector<std::string> queued = take_queued();
    EXPECT_EQ(cell(cobjs, call, "leg"), std::to_string(rung[1]));
    EXPECT_EQ(with_text(queued, "1487"), 1);
    EXPECT_EQ(with_text(queued, "<Expires>60000</Expires>"), 1);
    std::string offer;
    // The prompts must all be in one queued command, the one that also carries the 200. Their
    // positions in its text give the order of playing.
    for (const std::string& t : queued)
        if (t.find("wk_call.wav") != std::string::npos)
            offer = t;
    ASSERT_FALSE(offer.empty());
    EXPECT_LT(offer.find("wk_call.wav"), offer.find("wk_curr_time.wav"));
    EXPECT_LT(offer.find("wk_curr_time.wav"), offer.find("wk_snooze.wav"));
    EXPECT_LT(offer.find("wk_snooze.wav"), offer.find("bi_press_1.wav"));
    EXPECT_NE(offer.find("<StateCode>200</StateCode>"), std::string::npos);
}

TEST_F(caller_script_fixture, the_snooze_key_sets_five_minutes_on)
{
    struct snooze_case {
        int hour;
        int minute;
        const char* written;
        const char* stored;
    };
    // 7:58 plus five is minute 63, so hour 8, minute 3; 23:57 gives minute 62 and hour 24, which
    // wraps to 0:02. snooze_time leaves the minute unpadded ("8:3"), while the stored field has
    // two digits ("8:03").
    const snooze_case cases[] = {{7, 58, "8:3", "8:03"}, {23, 57, "0:2", "0:02"}, {10, 10, "10:15", "10:15"}};
    for (const snooze_case& c : cases) {
        EXPECT_EQ(text_of(snooze_time(c.hour, c.minute)), c.written);
        registered(11, 1);
        walltime_pin(clock_at(c.hour, c.minute));
        int call = start("wakeup");
        answer(call, call_legs(call)[0]);
        caller_dtmf(call, "1");
        EXPECT_EQ(text_of(get_extension_field(11, column::wakeup)), c.stored);
        ASSERT_EQ(scheduled_calls.size(), 1u);
        // The schedule is keyed by absolute milliseconds, so nothing wraps at midnight: 23:57 plus
        // 300000 ms is 0:02 of the following day.
        EXPECT_EQ(scheduled_calls.begin()->first, clock_at(c.hour, c.minute) + 5 * 60000);
        // Rows share the schedule and the registrations. Left in place, they would break the size
        // check and make the next call ring two legs.
        scheduled_calls.clear();
        registrations.clear();
    }
}

TEST_F(caller_script_fixture, unknown_keys_and_hold_change_nothing_and_the_timer_hangs_up)
{
    registered(11, 1);
    int call = start("camp");
    int leg = call_legs(call)[0];
    answer(call, leg);
    take_queued();
    // One event with two characters is taken as a whole: "12" is unknown and is not read as key 1
    // followed by key 2, either of which would act.
    caller_dtmf(call, "12");
    caller_dtmf(call, "3");
    EXPECT_FALSE(caller_hold(call, true));
    EXPECT_EQ(count_lines("Caller: Received unknown DTMF 12"), 1);
    EXPECT_EQ(cell(cobjs, call, "type"), "caller");
    EXPECT_EQ(cell(legs, leg, "state"), "connected");
    caller_timeout(call, "camp", "");
    EXPECT_EQ(count_lines("Caller: No answer from called party, hanging up"), 1);
    EXPECT_EQ(cell(legs, leg, "state"), "terminated");

    // Key 2 declines the offer: the call ends busy.
    registrations.clear();
    registered(11, 1);
    int declined = start("camp");
    int declined_leg = call_legs(declined)[0];
    answer(declined, declined_leg);
    take_queued();
    caller_dtmf(declined, "2");
    EXPECT_EQ(with_text(take_queued(), "<StateCode>486</StateCode>"), 1);
    EXPECT_EQ(cell(legs, declined_leg, "state"), "terminated");
}

TEST_F(caller_script_fixture, one_rejection_leaves_the_other_leg_ringing_the_last_ends_the_call)
{
    registered(11, 2);
    int call = start("camp");
    std::vector<int> rung = call_legs(call);
    dialog_response_event response;
    response.call_id = legs.get(rung[0], column::id);
    response.code = 486;
    caller_failed(call, 486, response, str());
    // The test marks the rejected leg as ended itself. The second rejection then meets no leg that
    // is still ringing, and only that one logs the end of the call.
    legs.set(rung[0], column::state, "terminated", false, false);
    EXPECT_EQ(count_lines("Caller: Called party rejected"), 0);
    EXPECT_NE(cell(legs, rung[1], "state"), "terminated");
    response.call_id = legs.get(rung[1], column::id);
    caller_failed(call, 486, response, str());
    EXPECT_EQ(count_lines("Caller: Called party rejected"), 1);
}

TEST_F(caller_script_fixture, the_mwi_key_opens_the_mailbox_as_owner_behind_the_pin)
{
    // `mb_enter_pin` is "false", yet the access code is still asked for below: a mailbox opened
    // from this call doesn't follow that setting.
    set_row(extensions, 1, {{"mb_enter_pin", "false"}, {"mb_pin", "4711"}});
    registered(11, 1);
    int call = start("mwi");
    int leg = call_legs(call)[0];
    answer(call, leg);
    take_queued();
    caller_dtmf(call, "1");
    std::vector<std::string> queued = take_queued();
    EXPECT_EQ(cell(cobjs, call, "type"), "mailbox");
    EXPECT_EQ(cell(legs, leg, "ext_cid"), "true");
    EXPECT_EQ(with_text(queued, "ex_enter_access_code.wav"), 1);
}

// A callback rung through trunk 1 (the dial-plan entry at preference 10),
// which fails over on 5xx to the entry at preference 20, trunk 3.
TEST_F(caller_script_fixture, a_failed_trunk_leg_fails_over_by_its_trunks_rule_or_ends_the_call)
{
    struct failover_case {
        int code;
        bool fails_over;
    };
    // The rule "only_5xx" covers 503 but not 486, so the second code ends the call although
    // another entry is there to try.
    const failover_case cases[] = {{503, true}, {486, false}};
    set_row(domains, 1, {{"default_dialplan", "1"}});
    set_row(trunks, 1, {{"name", "prov"}, {"domain", "1"}, {"failover", "only_5xx"}});
    set_row(trunks, 3, {{"name", "second"}, {"domain", "1"}});
    set_row(dial_plan, 1, {{"name", "Out"}, {"domain", "1"}});
    // Both entries have the same pattern and differ in preference and trunk. The failed leg
    // carries `prio` 10, so the search goes on to 20 and trunk 3.
    set_row(dial_plan_entry, 1, {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "0*"},
                                 {"replacement", "0*"}});
    set_row(dial_plan_entry, 2, {{"id", "1"}, {"preference", "20"}, {"trunk", "3"}, {"pattern", "0*"},
                                 {"replacement", "0*"}});
    for (const failover_case& c : cases) {
        // Empties the log so that each row counts its own lines from zero.
        forget_log();
        int call = new_caller_call(11, "<sip:123@example.org>", "<sip:0401234567@example.org>");
        int leg = legs.new_row(false);
        set_row(legs, leg, {{"ref", std::to_string(call)}, {"id", "port-trunk"}, {"trunk", "1"}, {"prio", "10"},
                            {"number", "0401234567"}});
        take_queued();
        dialog_response_event response;
        response.call_id = "port-trunk";
        response.code = c.code;
        caller_failed(call, c.code, response, str());
        // Stays 0 if no leg but the failed one exists, which is the expected result without
        // failover.
        int new_trunk = 0;
        for (int other : call_legs(call))
            if (other != leg)
                new_trunk = legs.get(other, column::trunk).to_int();
        EXPECT_EQ(new_trunk, c.fails_over ? 3 : 0) << c.code;
        EXPECT_EQ(count_lines("Caller: Called party rejected"), c.fails_over ? 0 : 1) << c.code;
        // The next row creates a leg with the same id "port-trunk"; deleting this one keeps the id
        // unique.
        legs.delete_row(leg);
    }
}

// Click-to-dial: "c2d" offers the destination and connects on key 1;
// "c2d2" is routed at once on the answer, with the key timer named "c2d2"
// armed for the script that takes it over.
TEST_F(caller_script_fixture, click_to_dial_offers_the_destination_or_routes_at_once)
{
    registered(11, 1);
    int call = new_caller_call(11, "<sip:0401234567@example.org>", "<sip:123@example.org>");
    EXPECT_TRUE(caller(call, 0).start_c2d("123", "0401234567", "", 20));
    int leg = call_legs(call)[0];
    // start() isn't used here, so the leg gets its id by hand before answer() reads it.
    legs.set(leg, column::id, "port-c2d", false, false);
    take_queued();
    answer(call, leg);
    std::vector<std::string> queued = take_queued();
    EXPECT_EQ(with_text(queued, "aa_clickdial.wav"), 1);
    EXPECT_EQ(with_text(queued, "bi_press_1.wav"), 1);
    EXPECT_EQ(with_text(queued, "<Arg1>c2d</Arg1>"), 1);

    registrations.clear();
    registered(11, 1);
    int routed = new_caller_call(11, "<sip:0401234567@example.org>", "<sip:123@example.org>");
    EXPECT_TRUE(caller(routed, 0).start_c2d2("123", "0401234567", "", 20));
    int routed_leg = call_legs(routed)[0];
    legs.set(routed_leg, column::id, "port-c2d2", false, false);
    take_queued();
    answer(routed, routed_leg);
    queued = take_queued();
    EXPECT_EQ(with_text(queued, "<Arg1>c2d2</Arg1>"), 1);
    EXPECT_EQ(with_text(queued, "aa_clickdial.wav"), 0) << "no offer: routed at once";
    // The call was created with the outside number in `from`; once 123 has answered, 123 becomes
    // the calling side.
    EXPECT_EQ(cell(cobjs, routed, "from"), "<sip:123@example.org>") << "the parties change places";

    // With no registration left there is no leg to ring, and the starter reports that by returning
    // false and logging a line.
    registrations.clear();
    int refused = new_caller_call(11, "<sip:0401234567@example.org>", "<sip:123@example.org>");
    EXPECT_FALSE(caller(refused, 0).start_c2d("123", "0401234567", "", 20));
    EXPECT_EQ(count_lines("c2d: create call failed"), 1);
}

}  // namespace caller_script_test
