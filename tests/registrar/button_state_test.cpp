// The state a key shows of the account it watches, over one table of call
// scenes and account types.
#include <functional>

#include <gtest/gtest.h>

#include "tests/registrar/button_fixture.h"

#include "db/column_names.h"

namespace button_state_test {

// Tests here write rows for calls, legs, extensions and lines, then ask account_state for one
// account and compare the whole printed string, so a field too many fails just like a missing one.
// ringing_from_outside is static so that table lambdas without a capture can call it.
class button_state_rules : public button_test {
protected:
    // A call from 60 to 41 rings on 41's leg 7; the caller's leg 6 is the
    // call's primary leg.
    static void ringing_from_outside(int call_object = 6, int caller_leg = 6, int ringing_leg = 7)
    {
        // The caller's leg is stored as the call's primary leg, and pickup aims there. With the
        // defaults the expected target is *776, the connect code *77 followed by leg 6, although
        // leg 7 is the one ringing.
        call(call_object, "alerting", "<sip:60@localhost>", "<sip:41@localhost>", caller_leg);
        leg(caller_leg, call_object, 0, "c-in");
        leg(ringing_leg, call_object, 1, "c-out");
        // The party is read from these cells of the ringing leg. The false here shows up as b=out
        // in the expected strings; the scene that passes true for its leg 10 expects b=in.
        leg_cells(ringing_leg, "alerting", false, "<sip:60@localhost>");
    }
};

// The rows pin down which call or leg wins when several compete, and which fields stay out. A
// field that isn't filled leaves no trace in the string, so an empty expected string means that
// nothing at all was set.
TEST_F(button_state_rules, each_scene_gives_its_lamp_target_and_party)
{
    struct scene_case {
        const char* name;
        // Held as std::function because some scenes capture the fixture to change a setting, and a
        // capturing lambda doesn't convert to a plain function pointer.
        std::function<void()> scene;
        int account;
        bool long_form;
        const char* expected;
    } cases[] = {
        {"account 0 fills nothing", [] { ringing_from_outside(); }, 0, true, ""},
        {"idle extension, speed dial on idle off: only the class", [] {}, 1, false, "x=ext"},
        {"idle extension, speed dial on idle on", [this] { set(setting_button_speed_on_idle, "true"); }, 1, false,
         "x=ext n=41 a=invite"},
        {"busy extension shows on without a target", [] { ext_leg(3, 1, "connected"); }, 1, false, "c=on x=ext"},
        {"busy extension with speed dial on busy", [this] {
             set(setting_button_speed_on_busy, "true");
             // For an extension a leg in ringback counts as busy and gives c=on.
             // call_button_state, tested further down, turns the same word into c=pickup for a
             // call.
             ext_leg(3, 1, "ringback");
         }, 1, false, "c=on x=ext n=41 a=invite"},
        {"ringing leg: pickup of the call's primary leg, party from the ringing leg", [] { ringing_from_outside(); },
         1, false, "c=pickup x=ext i=60 b=out n=*776 a=invite"},
        {"ringing wins over held", [] {
             // The held leg has the lower row, 3, and would give *773 if it won; the expected *776
             // shows that the ringing leg is preferred.
             ext_leg(3, 1, "onhold");
             ringing_from_outside();
         }, 1, false, "c=pickup x=ext i=60 b=out n=*776 a=invite"},
        {"held wins over active; the held leg itself is the target", [] {
             ext_leg(3, 1, "connected");
             ext_leg(4, 1, "onhold", true, "<sip:44@localhost>");
             // Leg 5 has the highest row, yet its state "holding" doesn't take the target from leg
             // 4, which is "onhold": the result stays *774 with party 44.
             ext_leg(5, 1, "holding");
         }, 1, false, "c=hold x=ext i=44 b=in n=*774 a=invite"},
        {"of two ringing legs the higher row gives target and party", [] {
             ringing_from_outside(6, 6, 7);
             // The second call gets primary leg 9 and ringing leg 10. Row 10 beats row 7, so the
             // target becomes *779 and the party 61, both from call 8; mixing the two calls would
             // show as *776 or i=60.
             call(8, "alerting", "<sip:61@localhost>", "<sip:41@localhost>", 9);
             leg(9, 8, 0, "c-9");
             leg(10, 8, 1, "c-10");
             leg_cells(10, "alerting", true, "<sip:61@localhost>");
         }, 1, false, "c=pickup x=ext i=61 b=in n=*779 a=invite"},
        {"no connect code: lamp set, no target", [] {
             // With the connect code empty no target can be put together, so n and a are missing,
             // while lamp and party are still filled.
             domain_code(column::code_connect, "");
             ringing_from_outside();
         }, 1, false, "c=pickup x=ext i=60 b=out"},
        {"long form: dnd, offline, counts, display, forward always over busy", [] {
             ext(1, column::dnd, "true");
             // Just the part before the blank is passed on: "2/5 (0/0)" becomes m=2/5. A value
             // without a blank, like "abc" in a later row, comes through whole.
             ext(1, column::vm_indicator, "2/5 (0/0)");
             ext(1, column::first_name, "Ann");
             ext(1, column::display_name, "Lee");
             ext(1, column::cfa, "123");
             ext(1, column::cfb, "456");
         }, 1, true, "x=ext l=41 m=2/5 s=dnd offline f=always 123 d=Ann Lee"},
        {"long form of a registered extension forwarding on busy", [] {
             // This subscription makes the extension count as registered, so "offline" disappears
             // from the string. With no cfa set, the busy target in cfb now shows.
             subscription(1, "");
             ext(1, column::cfb, "456");
             ext(1, column::display_name, "Lee");
         }, 1, true, "x=ext l=41 f=busy 456 d=Lee"},
        {"long form of an extension registered through its redirect target", [] {
             // Extension 1 has no registration of its own. The one of account 2, which its cfr
             // cell points to as 42, is enough to keep "offline" out.
             ext(1, column::cfr, "42");
             subscription(2, "", 2);
         }, 1, true, "x=ext l=41"},
        {"long form with bad counts passes the first field on", [] { ext(1, column::vm_indicator, "abc"); }, 1, true,
         "x=ext l=41 m=abc s=offline"},
        {"queue: a ringing call wins over waiting ones", [] {
             // Call 1 waits and comes first, but the ringing call 2 wins: i=102, and *77202 as the
             // target.
             script_call(1, "acd", 12, "waiting", "", "100");
             script_call(2, "acd", 12, "ringing");
         }, 12, false, "c=pickup x=queue i=102 b=in n=*77202 a=invite l=queue"},
        {"queue with only waiting calls: park, the smallest segment start", [] {
             script_call(1, "acd", 12, "waiting", "", "300.5");
             // The state "init" competes with "waiting" on equal terms. Of the starts 300.5, 200.1
             // and 250 the smallest belongs to call 2, hence i=102. A parked result carries no
             // target.
             script_call(2, "acd", 12, "init", "", "200.1");
             script_call(3, "acd", 12, "waiting", "", "250");
         }, 12, false, "c=park x=queue i=102 b=in l=queue"},
        {"queue: a waiting call without start gives way; equal starts keep the earlier", [] {
             // An empty start must not be read as zero, or call 1 would win as the smallest. Calls
             // 2 and 3 tie at 200 and the first of them is kept.
             script_call(1, "acd", 12, "waiting", "", "");
             script_call(2, "acd", 12, "waiting", "", "200");
             script_call(3, "acd", 12, "waiting", "", "200");
         }, 12, false, "c=park x=queue i=102 b=in l=queue"},
        {"queue: waiting wins over connected", [] {
             script_call(1, "acd", 12, "connected");
             script_call(2, "acd", 12, "waiting", "", "5");
         }, 12, false, "c=park x=queue i=102 b=in l=queue"},
        {"queue with a connected call only", [] { script_call(1, "acd", 12, "connected"); }, 12, false,
         "c=on x=queue i=101 b=in l=queue"},
        {"queue ignores calls of other types and queues", [] {
             // Neither row matches both the type "acd" and account 12, so the queue looks free
             // although two calls are ringing.
             script_call(1, "hunt", 12, "ringing");
             script_call(2, "acd", 4, "ringing");
         }, 12, true, "x=queue l=queue"},
        {"hunt group: a call not connected ends the walk before later held calls", [] {
             script_call(1, "hunt", 4, "connected", "connected");
             // This call isn't connected, so it gives pickup at once and the held call 3 is not
             // reached. That is a different order from the next scene, where held beats active.
             script_call(2, "hunt", 4, "calling");
             script_call(3, "hunt", 4, "connected", "onhold");
         }, 4, false, "c=pickup x=group i=102 b=in n=*77202 a=invite l=sales"},
        {"hunt group: held wins over active", [] {
             script_call(1, "hunt", 4, "connected", "onhold");
             script_call(2, "hunt", 4, "connected", "connected");
         }, 4, false, "c=hold x=group i=101 b=in n=*77201 a=invite l=sales"},
        {"hunt group: active", [] { script_call(1, "hunt", 4, "connected", "connected"); }, 4, false,
         "c=on x=group i=101 b=in l=sales"},
        {"CO line: a call out through the trunk rings as on, party from its To", [] {
             // For a call of type "extcall" the same "alerting" state gives c=on without a target,
             // since there is nothing to pick up. The next scene has another type and gets pickup.
             call(1, "alerting", "<sip:41@localhost>", "<sip:0301234@localhost>", 2, "extcall");
             leg(2, 1, 1, "c-2");
             colines.set(1, column::leg, "2", false, false);
         }, 10, false, "c=on x=line i=0301234 b=out l=line1"},
        {"CO line: an incoming call rings for pickup, party from its From", [] {
             call(1, "alerting", "<sip:0307654@localhost>", "<sip:41@localhost>", 2, "attendant");
             leg(2, 1, 0, "c-2");
             colines.set(1, column::leg, "2", false, false);
         }, 10, false, "c=pickup x=line i=0307654 b=in n=*772 a=invite l=line1"},
        {"CO line: a held call is taken back on the line's leg", [] {
             call(1, "holding", "<sip:0307654@localhost>", "<sip:41@localhost>", 2, "attendant");
             leg(2, 1, 0, "c-2");
             leg(3, 1, 1, "c-3");
             // The line sits on leg 3 while the call's primary leg is 2. Taking back a held call
             // aims at the line's own leg, so *773 is expected and not *772.
             colines.set(1, column::leg, "3", false, false);
         }, 10, false, "c=hold x=line i=0307654 b=in n=*773 a=invite l=line1"},
        {"free CO line: class and label only", [] {}, 10, false, "x=line l=line1"},
        {"service flag on", [] {
             srvflags.set(1, column::state, "true", false, false);
             // The label comes from this cell; the next scene leaves it unset and has no l. The
             // target is the same whether the flag is on or off.
             srvflags.set(1, column::display, "Night", false, false);
         }, 11, false, "c=on x=flag n=flag a=invite l=Night"},
        {"service flag off", [] { srvflags.set(1, column::state, "false", false, false); }, 11, false,
         "x=flag n=flag a=invite"},
        {"park orbit: the newest call running as it, held", [] {
             script_call(1, "orbit", 5, "", "connected");
             // Row 3 is written before row 2 and still wins, so "newest" goes by the row number
             // and not by the order of writing.
             script_call(3, "orbit", 5, "", "onhold");
             script_call(2, "orbit", 5, "", "connected");
         }, 5, false, "c=hold n=*77203 a=invite"},
        {"park orbit without calls", [] {}, 5, false, ""},
        {"a missing account reads empty cells", [] { ringing_from_outside(); }, 77, true, ""},
    };
    for (const scene_case& c : cases) {
        // Scenes change settings and the connect code as well as rows. Without a reset, the scene
        // that empties the code would take the target away from the queue scenes after it.
        reset_scene();
        c.scene();
        EXPECT_EQ(account_state(c.account, c.long_form), c.expected) << c.name;
    }
}

TEST_F(button_state_rules, a_missing_connect_code_is_logged_each_time_a_target_would_be_built)
{
    // The code is emptied before the first state is asked for, so each target that would be built
    // leaves a log line to count.
    domain_code(column::code_connect, "");
    ringing_from_outside();
    ext_leg(3, 1, "onhold");
    EXPECT_EQ(account_state(1, false), "c=pickup x=ext i=60 b=out");
    EXPECT_EQ(logged_times("No code for connect available"), 1);
    // With leg 7 no longer ringing, held leg 3 takes over and a target is attempted for it, which
    // brings the count from 1 to 2. The earlier call logged once although leg 3 was held then too:
    // the loser gets no attempt.
    legs.set(7, column::state, "connected", false, false);
    EXPECT_EQ(account_state(1, false), "c=hold x=ext i=50 b=in");
    EXPECT_EQ(logged_times("No code for connect available"), 2);
    legs.set(3, column::state, "connected", false, false);
    EXPECT_EQ(account_state(1, false), "c=on x=ext");
    EXPECT_EQ(logged_times("No code for connect available"), 2) << "no target is built for an active leg";
    EXPECT_EQ(logged_level("No code for connect available"), 7);
    // The line belongs to the application's category: with it off the
    // lamp is still set and nothing is logged.
    set_log_category(3, false);
    // Ringing again would have raised the count to 3 with the category on.
    legs.set(7, column::state, "alerting", false, false);
    EXPECT_EQ(account_state(1, false), "c=pickup x=ext i=60 b=out");
    EXPECT_EQ(logged_times("No code for connect available"), 2);
}

TEST_F(button_state_rules, call_state_words_map_to_lamps)
{
    struct word_case {
        const char* word;
        const char* type;
        const char* expected;
    } cases[] = {
        {"alerting", "", "c=pickup n=*771 a=invite"},
        {"ringback", "", "c=pickup n=*771 a=invite"},
        {"idle", "", "c=pickup n=*771 a=invite"},
        {"alerting", "extcall", "c=on"},
        {"onhold", "", "c=hold n=*772 a=invite"},
        {"holding", "extcall", "c=hold n=*772 a=invite"},
        {"connected", "", "c=on"},
        {"", "", "c=on"},
    };
    for (const word_case& c : cases) {
        // The stored state stays "connected" for all rows, so the lamp can only come from the word
        // handed to call_button_state. The type is read from this row.
        call(1, "connected", "<sip:60@localhost>", "<sip:41@localhost>", 1, c.type);
        // A fresh object per row, so a target left by an earlier word can't show up under
        // "connected".
        button_state s;
        // Call 1 has primary leg 1 and the second argument is leg 2, which tells the targets
        // apart: ringing words give *771, the primary leg, and held words *772.
        call_button_state(1, 2, 1, c.word, s);
        EXPECT_EQ(printed(s), c.expected) << c.word << " " << c.type;
    }
}

}  // namespace button_state_test
