// The rule of each key kind, over one table of keys and the tables they read.
#include <functional>

#include <gtest/gtest.h>

#include "accounts/coline_hooks.h"
#include "db/column_names.h"
#include "registrar/button_kinds.h"
#include "registrar/presence_publishing.h"
#include "runtime/time.h"
#include "tests/registrar/button_fixture.h"

namespace button_kinds_test {

// The CO lines' seize check as trunkcalls/ answers it (a seize more than 60
// seconds old is freed): the rules below ask it through the hook table.
bool seize_check_of_60_seconds(int coline_id)
{
    // The ts cell holds the seizure time as hexadecimal nanoseconds, the form in which seized_at
    // writes it.
    rtimestamp seized((int64_t)u64_from_hex(colines.get(coline_id, column::ts)));
    // A seizure exactly 60 seconds old still holds. With the clock pinned at 1000, one made at 940
    // is kept and one made at 939, 61 seconds old, is freed.
    if (rtimestamp::now().seconds_since(seized) <= 60)
        return false;
    free_co_line(coline_id);
    // True tells the caller that the line has just been freed, so the key shows the free line's
    // seize code.
    return true;
}

// Fixture for calling the key rules directly: one key in row 1, one profile in domain 1, a code
// for each feature and a clock that stands still. A rule writes into a button_state, and the test
// compares its printed form.
class button_kind_rules : public button_test {
protected:
    void SetUp() override
    {
        button_test::SetUp();
        button_lists.set(1, column::domain, "1", false, false);
        domain_codes();
        // With a pinned clock the age of a seizure is exact, so the cases on either side of the 60
        // second limit cannot depend on how fast the test runs.
        rtimestamp_pin(1000 * second);
        coline_calls.check_seize_timeout = seize_check_of_60_seconds;
    }

    void TearDown() override
    {
        // The hook table outlives this fixture, so the pointer to the local check is taken out
        // again.
        coline_calls.check_seize_timeout = nullptr;
        button_test::TearDown();
    }

    // The base class restores only the connect code. Cases here empty the seize, park, retrieve
    // and do-not-disturb codes, and without this second step the cases after them would run
    // without those codes.
    void reset_scene() override
    {
        button_test::reset_scene();
        domain_codes();
    }

    static void domain_codes()
    {
        // The codes all differ, so the number in a result shows which code the rule took. Park
        // code "*8" and orbit "7" give "*87", retrieve code "*9" gives "*97", intercom code "*90"
        // with parameter "42" gives "*9042", and mailbox prefix "7" before account "41" gives
        // "741".
        const char* codes[][2] = {{"code_seize", "*5"},         {"code_unseize", "*6"},   {"code_park", "*8"},
                                  {"code_retrieve", "*9"},      {"code_dnde", "*71"},     {"code_dndd", "*72"},
                                  {"code_cfae", "*21"},         {"code_cfad", "*22"},     {"code_c1", "*31"},
                                  {"code_c2", "*32"},           {"code_agent_login", "*41"},
                                  {"code_agent_logout", "*42"}, {"code_intercom", "*90"}, {"mb_prefix", "7"}};
        for (auto& c : codes)
            domain_code(c[0], c[1]);
    }

    // Nanoseconds in a second. The 64-bit type is needed because 1000 seconds already make
    // 1000000000000.
    static constexpr int64_t second = 1000000000;

    // Key 1 of profile 1 (domain 1).
    static int key(const char* user, const char* parameter = "", const char* label = "")
    {
        // The same row is written each time and omitted arguments empty their cells, so nothing of
        // an earlier key remains. The user cell takes an account number as text, "10" being the CO
        // line. The type cell is not touched.
        buttons.set(1, column::profile, "1", false, false);
        buttons.set(1, column::user, user, false, false);
        buttons.set(1, column::parameter, parameter, false, false);
        buttons.set(1, column::label, label, false, false);
        return 1;
    }

    // CO line 1 seized by account 2 at the monotonic second given.
    static void seized_at(int64_t seconds)
    {
        // The user and the time together make a seizure. The line's leg cell stays as it was, so
        // the line counts as seized but without a call.
        colines.set(1, column::user, "2", false, false);
        colines.set(1, column::ts, u64_to_hex((uint64_t)(seconds * second)), false, false);
    }

    // Account ids separated by blanks and compared as whole words: "11 2" does not list account 1,
    // while "2 1" does.
    static void queue_agents(const char* agents) { acds.set(1, column::agents, agents, false, false); }
};

TEST_F(button_kind_rules, each_key_kind_fills_its_fields)
{
    typedef std::function<void(button_state&)> rule;
    // The scene fills the tables, run calls a single rule, and expected is the output of
    // printed(), where empty fields do not appear. An empty expected text therefore means that the
    // rule left the whole state untouched.
    struct kind_case {
        const char* name;
        std::function<void()> scene;
        rule run;
        const char* expected;
    } cases[] = {
        {"shared line free: seize code and name", [] {},
         [](button_state& s) { shared_line_button_state(key("10"), s); }, "n=*5line1 a=seize l=(line1)"},
        {"shared line seized and not timed out: release", [] { seized_at(950); },
         [](button_state& s) { shared_line_button_state(key("10"), s); }, "c=on n=*6line1 a=release l=(line1)"},
        {"shared line seized exactly the timeout ago still counts", [] { seized_at(940); },
         [](button_state& s) { shared_line_button_state(key("10"), s); }, "c=on n=*6line1 a=release l=(line1)"},
        {"shared line whose seizure timed out is free", [] { seized_at(939); },
         [](button_state& s) { shared_line_button_state(key("10"), s); }, "n=*5line1 a=seize l=(line1)"},
        {"shared line with an undecodable seizure time is free", [] {
             // A valid seizure is set first so that the user cell is filled, and then only the
             // time is spoiled. The result thus depends on the time alone.
             seized_at(990);
             colines.set(1, column::ts, "zz", false, false);
         }, [](button_state& s) { shared_line_button_state(key("10"), s); }, "n=*5line1 a=seize l=(line1)"},
        {"shared line without seize code carries only the name", [] { domain_code(column::code_seize, ""); },
         [](button_state& s) { shared_line_button_state(key("10"), s); }, "n=line1 a=seize l=(line1)"},
        {"shared line with an incoming call: its state, the caller as label", [] {
             // The number "*772" is the connect code "*77" followed by the 2 given as the last
             // argument of call(), not the call's own id 1. The inbound leg makes the caller the
             // label.
             call(1, "connected", "<sip:0307654@localhost>", "<sip:41@localhost>", 2);
             leg(2, 1, 0, "c-2");
             legs.set(2, column::state, "alerting", false, false);
             legs.set(2, column::inbound, "true", false, false);
             legs.set(2, column::from, "<sip:0307654@localhost>", false, false);
             colines.set(1, column::leg, "2", false, false);
         }, [](button_state& s) { shared_line_button_state(key("10"), s); }, "c=pickup n=*772 a=invite l=0307654"},
        {"shared line with an outgoing call: the callee of another domain", [] {
             // For the outgoing call the label comes from the leg's other party. The fields n and
             // a stay empty, as there is nothing to pick up.
             call(1, "connected", "<sip:41@localhost>", "<sip:99@far.example>", 2);
             leg(2, 1, 1, "c-2");
             legs.set(2, column::state, "connected", false, false);
             legs.set(2, column::to, "<sip:99@far.example>", false, false);
             colines.set(1, column::leg, "2", false, false);
         }, [](button_state& s) { shared_line_button_state(key("10"), s); }, "c=on l=99@localhost"},
        {"shared key on an account that is no CO line", [] {},
         [](button_state& s) { shared_line_button_state(key("2"), s); }, ""},
        {"service flag of account 0", [] {}, [](button_state& s) { flag_button_state(0, s); }, ""},
        {"park orbit with a parked call", [] { script_call(1, "orbit", 5, "", "connected"); },
         [](button_state& s) { park_button_state(5, s); }, "c=park n=*97 a=invite l=7"},
        {"park orbit with a parked call and no retrieve code", [] {
             // A call object in state "idle" counts as parked just like the "connected" one
             // before. Without the retrieve code the key still shows the parked call but offers no
             // number or action.
             script_call(1, "orbit", 5, "", "idle");
             domain_code(column::code_retrieve, "");
         }, [](button_state& s) { park_button_state(5, s); }, "c=park l=7"},
        {"empty park orbit", [] {}, [](button_state& s) { park_button_state(5, s); }, "n=*87 a=invite l=7"},
        {"empty park orbit without park code", [] { domain_code(column::code_park, ""); },
         [](button_state& s) { park_button_state(5, s); }, "l=7"},
        {"do-not-disturb on", [] { ext(1, column::dnd, "true"); }, [](button_state& s) { dnd_button_state(1, s); },
         "c=on n=*72 a=message l=dnd"},
        {"do-not-disturb off", [] { ext(1, column::dnd, "True"); }, [](button_state& s) { dnd_button_state(1, s); },
         "n=*71 a=message l=dnd"},
        {"do-not-disturb off without code", [] { domain_code(column::code_dnde, ""); },
         [](button_state& s) { dnd_button_state(1, s); }, "a=message l=dnd"},
        {"redirect not forwarding: enable code with the target", [] {},
         [](button_state& s) { redirect_button_state(1, "123", s); }, "n=*21123 a=message l=redirect"},
        {"redirect forwarding to exactly the target", [] { ext(1, column::cfa, "123"); },
         [](button_state& s) { redirect_button_state(1, "123", s); }, "c=on n=*22 a=message l=redirect"},
        {"redirect forwarding elsewhere", [] { ext(1, column::cfa, "1234"); },
         [](button_state& s) { redirect_button_state(1, "123", s); }, "n=*22 a=message l=redirect"},
        {"redirect of account 0", [] {}, [](button_state& s) { redirect_button_state(0, "123", s); }, ""},
        {"cell without legs: label only", [] {}, [](button_state& s) { cell_button_state(1, s); }, "l=cell"},
        {"cell with a trunk leg", [] {
             // One leg on a trunk is enough: leg 1 has none, yet the key shows park with code
             // "*31" and o=local. The next case has no trunk leg at all and gets "*32" and
             // o=remote.
             ext_leg(1, 1, "connected");
             ext_leg(2, 1, "connected");
             legs.set(2, column::trunk, "3", false, false);
         }, [](button_state& s) { cell_button_state(1, s); }, "c=park n=*31 l=cell o=local"},
        {"cell with local legs", [] { ext_leg(1, 1, "alerting"); }, [](button_state& s) { cell_button_state(1, s); },
         "c=on n=*32 l=cell o=remote"},
        {"mwi with an empty indicator", [] {}, [](button_state& s) { mwi_button_state(1, s); },
         "c=off x=mwi n=741 a=invite"},
        {"mwi with new messages and a display", [] {
             // The number before the slash decides the lamp: 2 in "2/5" turns it on, 0 in "0/3"
             // leaves it off. The text is copied to the label as it stands, even when it cannot be
             // read, as with "abc" below.
             ext(1, column::vm_indicator, "2/5 (0/0)");
             ext(1, column::first_name, "Ann");
         }, [](button_state& s) { mwi_button_state(1, s); }, "c=on x=mwi n=741 a=invite l=2/5 (0/0) d=Ann"},
        {"mwi with old messages only", [] { ext(1, column::vm_indicator, "0/3 (0/0)"); },
         [](button_state& s) { mwi_button_state(1, s); }, "c=off x=mwi n=741 a=invite l=0/3 (0/0)"},
        {"mwi with a bad indicator", [] { ext(1, column::vm_indicator, "abc"); },
         [](button_state& s) { mwi_button_state(1, s); }, "c=off x=mwi n=741 a=invite l=abc"},
        {"mwi of a hunt group", [] {}, [](button_state& s) { mwi_button_state(4, s); }, ""},
        {"login to a queue that lists the owner", [] { queue_agents("2 1"); },
         [](button_state& s) { login_button_state(1, 12, s); }, "c=on n=*42queue a=invite l=login"},
        {"login to a queue that lists another", [] { queue_agents("11 2"); },
         [](button_state& s) { login_button_state(1, 12, s); }, "c=off n=*41queue a=invite l=login"},
        {"login without a queue, agent of one", [] { queue_agents("1"); },
         [](button_state& s) { login_button_state(1, 0, s); }, "c=on n=*42 a=invite l=login"},
        {"login with a key naming no queue, agent of none", [] { queue_agents("2"); },
         [](button_state& s) { login_button_state(1, 2, s); }, "c=off n=*41 a=invite l=login"},
        {"intercom with code and parameter", [] {},
         [](button_state& s) { intercom_button_state(key("0", "42"), 1, s); }, "n=*9042 a=invite l=42"},
        {"intercom with a label", [] {},
         [](button_state& s) { intercom_button_state(key("0", "42", "Bob"), 1, s); }, "n=*9042 a=invite l=Bob"},
        {"intercom without parameter", [] {}, [](button_state& s) { intercom_button_state(key("0"), 1, s); }, ""},
        {"intercom without owner", [] {}, [](button_state& s) { intercom_button_state(key("0", "42"), 0, s); }, ""},
        {"speed dial without parameter and label", [] {}, [](button_state& s) { speed_button_state(key("0"), s); },
         "a=invite"},
        {"speed dial", [] {}, [](button_state& s) { speed_button_state(key("0", "0301", "Home"), s); },
         "n=0301 a=invite l=Home"},
        {"blf of a ringing extension keeps the pickup target", [] {
             // The call has id 6 and the leg id 7, and the expected "*776" carries the call's 6.
             // While the extension rings, the pickup number takes the place of the key's parameter
             // "42", and the label "Bob" does not appear.
             call(6, "alerting", "<sip:60@localhost>", "<sip:42@localhost>", 6);
             leg(7, 6, 2, "c-7");
             leg_cells(7, "alerting", false, "<sip:60@localhost>");
         }, [](button_state& s) { blf_button_state(key("2", "42", "Bob"), s); },
         "c=pickup x=ext i=60 b=out n=*776 a=invite"},
        {"blf of a busy extension dials its parameter", [] { ext_leg(3, 2, "connected"); },
         [](button_state& s) { blf_button_state(key("2", "42"), s); }, "c=on x=ext n=42 a=invite l=42"},
        {"blf without account is a speed dial", [] { ext_leg(3, 2, "alerting"); },
         [](button_state& s) { blf_button_state(key("0", "42", "Bob"), s); }, "n=42 a=invite l=Bob"},
    };
    for (const kind_case& c : cases) {
        // Each case starts from the emptied scene, so the table can be reordered or extended
        // freely.
        reset_scene();
        c.scene();
        // A fresh state for each case is necessary because the rules leave fields they do not use
        // as they find them.
        button_state s;
        c.run(s);
        EXPECT_EQ(printed(s), c.expected) << c.name;
    }
}

TEST_F(button_kind_rules, a_timed_out_seizure_is_freed_and_the_line_published)
{
    // The line's own key watches it: publishing the line pushes that key to
    // the phone of the profile's owner.
    profile_1_on_a_buttons_phone_of_41();
    // 100 seconds old at the pinned time of 1000, so past the limit.
    seized_at(900);
    button_state s;
    int line_key = key("10");
    // The cases of the table call the rule directly and need no type. Here the key also has to be
    // found as a shared key when the line is published.
    buttons.set(line_key, column::type, "shared", false, false);
    // Working out the state has a side effect: the rule asks the seize check, which frees the line
    // and publishes it.
    shared_line_button_state(line_key, s);
    EXPECT_EQ(text_of(colines.get(1, column::user)), "");
    EXPECT_EQ(text_of(colines.get(1, column::ts)), "");
    // Reading the count also empties the queue, so the check at the end of the test starts from
    // zero.
    EXPECT_EQ(button_messages(), 1) << "the line's state is published";
    // Only 10 seconds old, so the second call must neither clear the cells nor send a message.
    seized_at(990);
    button_state again;
    shared_line_button_state(line_key, again);
    EXPECT_EQ(text_of(colines.get(1, column::user)), "2") << "a fresh seizure stays";
    EXPECT_EQ(button_messages(), 0);
}

TEST_F(button_kind_rules, rules_fill_only_their_fields)
{
    button_state s;
    // Neither of the two rules sets x or i, so the text placed there beforehand has to survive
    // both calls.
    s.x = "kept";
    s.i = "kept";
    dnd_button_state(1, s);
    redirect_button_state(1, "5", s);
    // The second rule replaces what the first wrote: "*71" and "dnd" give way to "*21" with target
    // "5", which is "*215", and "redirect". The field c is absent because neither feature is on.
    EXPECT_EQ(printed(s), "x=kept i=kept n=*215 a=message l=redirect");
}

}  // namespace button_kinds_test
