// The hunt-group script on the call model's tables: the first stage's legs
// and timer, the members it skips, the stage changes by timer and by the
// last failing member, the final destination, night service, the loop guard,
// answers (the first taken, a second refused), hold and the group's music.
#include <string>
#include <vector>

#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/hunt.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "../ivr/ivr_fixture.h"
#include "tests/common/ivr_wiring.h"

namespace hunt_events_test {

// Drives the hunt script directly on the call model's tables. A test writes the group with
// group(), builds the caller's side with make_call(), starts the script with route() and then
// hands it timer, failure or answer events. Each event goes to a newly built hunt object, so stage
// and answer have to survive outside that object.
class hunt_events : public ivr_test {
protected:
    // Row numbers of the call and of the caller's leg. make_call() fills both, and the helpers
    // below read them, so it must run before route(), state() or any member helper.
    int call = 0;
    int leg = 0;

    void SetUp() override
    {
        ivr_test::SetUp();
        wire_ivr_helpers();
        hunt_script = hunt_script_entries();
        // The limit has to stay above the five loop counts that a walk through all empty stages
        // and on to the final destination uses up.
        set_setting_raw(setting_max_loop, str("10"));
        // 123 and 200 are registered.
        register_account(11, "reg-123");
        // Account 13 is extension 200; the answer test later expects this number in the call's
        // "ia" column.
        register_account(13, "reg-200");
    }

    // Clears the script entries before the base class tears down, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        hunt_script = {};
        ivr_test::TearDown();
    }

    static void register_account(int account, const char* call_id)
    {
        int row = registrations.new_row(false);
        set_row(registrations, row,
                {{"tuser", std::to_string(account)}, {"fuser", std::to_string(account)},
                 {"contact", "<sip:x@127.0.0.1:5090>"}, {"callid", call_id}, {"domain", "1"}});
    }

    // Every group lives in hunts row 1, so a test that loops over cases rewrites the same row and
    // names the cells its case depends on.
    static void group(const row_cells& cells) { set_row(hunts, 1, cells); }

    // Builds the call as it stands when it reaches the group: a call row and the caller's leg,
    // pointing at each other. Nothing is routed yet.
    void make_call()
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "hunt", false, false);
        cobjs.set(call, column::iu, "12", false, false);
        cobjs.set(call, column::domain, "1", false, false);
        cobjs.set(call, column::from, "\"Ann\" <sip:4711@example.org>;tag=c1", false, false);
        cobjs.set(call, column::to, "<sip:500@example.org>", false, false);
        // The call row must exist first because the leg refers to it; the next line then stores
        // the leg's number back in the call.
        leg = new_leg(true, "41", "sip-41", "<sip:4711@example.org>", "<sip:500@example.org>", call, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        // Drops the messages queued and the lines logged while building the call, so later counts
        // cover only what the script did.
        take_queued();
        forget_log();
    }

    void route()
    {
        hunt script(call);
        script.on_route();
    }

    // The member legs of the call (not the caller's) with their `party`.
    std::vector<std::string> member_parties() const
    {
        std::vector<std::string> out;
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            if (l != leg)
                out.push_back(text_of(legs.get(l, column::party)));
        return out;
    }

    std::string state() const { return text_of(cobjs.get(call, column::is)); }

    // Counts the texts that contain the part, not its occurrences: a message with the part in it
    // twice still adds one.
    static int count_in(const std::vector<std::string>& texts, const std::string& part)
    {
        int n = 0;
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                n++;
        return n;
    }

    // The member legs, each named on the bus as the core names them.
    std::vector<int> named_members() const
    {
        std::vector<int> out;
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            if (l != leg) {
                // No core runs here to name the legs, so the test does it: leg row 7 would become
                // "member-7". response_of() copies this id, so named_members() must run before it.
                legs.set(l, column::id, str::format("member-%d", l), false, false);
                out.push_back(l);
            }
        return out;
    }

    static dialog_response_event response_of(int member_leg, int code)
    {
        dialog_response_event r;
        r.call_id = legs.get(member_leg, column::id);
        r.code = code;
        return r;
    }
};

TEST_F(hunt_events, the_first_stage_rings_each_available_member_once_and_arms_its_timer)
{
    group({{"st1_ext", "200 123 200"}, {"st1_dur", "4"}, {"display", "Sales"}, {"from_header", "name"}});
    make_call();
    route();
    std::vector<std::string> sent = take_queued();
    EXPECT_EQ(state(), "stage1");
    // The repeated 200 gives one leg only, and the expected order is not that of the entry, which
    // lists 200 first.
    EXPECT_EQ(member_parties(), (std::vector<std::string>{"123", "200"}));
    EXPECT_EQ(count_lines("Hunt group 500 started 2 calls"), 1);
    EXPECT_EQ(count_in(sent, "noise.wav"), 1);
    // The four seconds of st1_dur appear in the timer message as milliseconds, 4 * 1000.
    EXPECT_EQ(count_in(sent, "<Expires>4000</Expires>"), 1);
    EXPECT_EQ(count_in(sent, "next_hunt"), 1);
    EXPECT_EQ(count_in(sent, "Sales"), 2);
}

TEST_F(hunt_events, members_that_cannot_take_the_call_are_skipped)
{
    const struct {
        const char* what;
        const char* entries;
        row_cells member_cells;  // extensions row 2 (account 13, "200")
        std::vector<std::string> parties;
        const char* line;        // logged once; empty: none asked for
    } cases[] = {
        {"do not disturb", "123 200", {{"dnd", "true"}}, {"123"}, ""},
        {"forwarding all calls", "123 200", {{"cfa", "999"}}, {"123"}, ""},
        {"a hunt group entry", "123 500", {}, {"123"},
         "Hunt Group: Account 500 cannot be included in hunt group in domain example.org"},
        {"more than three new entries", "123 200 300 night 700", {}, {"123", "200"},
         "Hunt group 500 wants to add 5 members"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case set. Without this the "cfa" of the second case would still
        // keep 200 out in the last one, which expects it to ring.
        set_row(extensions, 2, {{"dnd", ""}, {"cfa", ""}});
        set_row(extensions, 2, c.member_cells);
        group({{"st1_ext", c.entries}, {"st1_dur", "4"}});
        make_call();
        route();
        EXPECT_EQ(member_parties(), c.parties);
        if (*c.line) {
            EXPECT_EQ(count_lines(c.line), 1);
        }
        cobjs.delete_row(call);
    }
}

TEST_F(hunt_events, the_timer_moves_on_keeping_common_members_and_the_end_is_busy)
{
    group({{"st1_ext", "123 200"}, {"st1_dur", "4"}, {"st2_ext", "200"}, {"st2_dur", "4"}});
    make_call();
    route();
    std::vector<std::string> first = member_parties();
    take_queued();
    { hunt script(call); script.on_timeout("next_hunt", ""); }
    EXPECT_EQ(state(), "stage2");
    // 200 rings on with its first leg; 123 is hung up, no new leg is placed.
    EXPECT_EQ(member_parties(), first);
    // The count covers newly placed legs only: 200 is still ringing, yet the line says 0. The
    // hung-up leg of 123 also keeps its row, which is why the list of parties is unchanged.
    EXPECT_EQ(count_lines("Hunt group 500 started 0 calls"), 1);
    // Stage 3 has no members: the end follows at once, busy.
    { hunt script(call); script.on_timeout("next_hunt", ""); }
    EXPECT_EQ(count_lines("Hunt: Last stage, no destination"), 1);
    std::vector<std::string> sent = take_queued();
    EXPECT_GE(count_in(sent, "486"), 1);
}

TEST_F(hunt_events, no_reachable_member_in_any_stage_goes_to_the_final_destination_at_once)
{
    set_row(extensions, 1, {{"dnd", "true"}});
    group({{"st1_ext", "123"}, {"st1_dur", "4"}, {"st4_ext", "200 123"}});
    make_call();
    route();
    EXPECT_EQ(cell(cobjs, call, "loop"), "5") << "four stage changes and the routing to 200";
    EXPECT_EQ(count_lines("Hunt Group 500: Moving to next stage"), 4);
    // Stages 1, 2 and 3 each start nothing and log this once. The fourth move leads to the final
    // destination, which logs no such line.
    EXPECT_EQ(count_lines("Hunt group 500 started 0 calls"), 3);
    EXPECT_EQ(count_lines("Hunt: Last stage, no destination"), 0);
    // The call went on through the routing, out of the group's hands: the
    // group wrote nothing over the new owner's columns.
    EXPECT_EQ(state(), "");
    EXPECT_EQ(cell(cobjs, call, "type"), "extcall");
}

TEST_F(hunt_events, night_service_routes_to_the_first_pair_that_applies)
{
    // Switches on the manual flag "night" that two of the cases name; the "#T" case does not need
    // it.
    set_row(srvflags, 1, {{"state", "true"}});
    const struct {
        const char* what;
        const char* flag;
        const char* night;
        bool night_service;
        int not_a_flag_lines;
    } cases[] = {
        {"#t in capitals", "#T", "200", true, 0},
        {"a manual flag that is on", "night", "200", true, 0},
        {"a word naming an extension, then on", "123 night", "300 200", true, 1},
        {"three flags, two nights: the third never read", "123 500 #t", "300 300", false, 2},
    };
    // Flags and nights pair up by position. With "123 night" and "300 200", 123 is logged as no
    // flag and its 300 passed over, then "night" is on and picks 200. With "123 500 #t" and "300
    // 300" the third flag has no partner, so stage 1 starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        group({{"flag", c.flag}, {"night", c.night}, {"st1_ext", "123"}, {"st1_dur", "4"}});
        make_call();
        route();
        EXPECT_EQ(count_lines("Hunt group: Night service"), c.night_service ? 1 : 0);
        EXPECT_EQ(count_lines("Account 123 is not a Service Flag") + count_lines("Account 500 is not a Service Flag"),
                  c.not_a_flag_lines);
        // Under night service the call leaves the group before any stage begins, so the state
        // stays empty.
        EXPECT_EQ(state(), c.night_service ? "" : "stage1");
        cobjs.delete_row(call);
    }
}

TEST_F(hunt_events, the_loop_guard_ends_the_call_with_482)
{
    set_setting_raw(setting_max_loop, str("1"));
    group({{"st1_ext", "123"}, {"st1_dur", "4"}, {"st2_ext", "200"}, {"st2_dur", "4"}});
    make_call();
    cobjs.set(call, column::loop, "1", false, false);  // the routing to the group counted one
    route();
    // A count equal to the limit still lets stage 1 start; it is the next stage change that is
    // refused.
    EXPECT_EQ(state(), "stage1");
    take_queued();
    { hunt script(call); script.on_timeout("next_hunt", ""); }
    EXPECT_EQ(count_lines("Too many redirection loops"), 1);
    EXPECT_EQ(count_in(take_queued(), "Loop Detected"), 1);
    set_setting_raw(setting_max_loop, str("10"));
}

TEST_F(hunt_events, a_failed_member_moves_on_only_when_it_was_the_last)
{
    group({{"st1_ext", "123 200"}, {"st1_dur", "4"}, {"st2_ext", "200"}});
    make_call();
    route();
    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 2u);
    { hunt script(call); script.on_failed(480, response_of(members[0], 480)); }
    // The number logged includes the caller's leg: the caller and two members make 3.
    EXPECT_EQ(count_lines("Hunt member returns error code (3 members)"), 1);
    EXPECT_EQ(state(), "stage1");
    // The test removes the failed leg itself. That leaves the caller and one member, so the next
    // failure logs 2 and is the one that moves the group on.
    legs.delete_row(members[0]);
    { hunt script(call); script.on_failed(480, response_of(members[1], 480)); }
    EXPECT_EQ(count_lines("Hunt member returns error code (2 members)"), 1);
    EXPECT_EQ(state(), "stage2");
}

TEST_F(hunt_events, the_first_answer_is_taken_and_a_second_refused)
{
    group({{"st1_ext", "123 200"}, {"st1_dur", "4"}});
    make_call();
    route();
    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 2u);
    { hunt script(call); EXPECT_FALSE(script.on_hold(false)); }
    // Both start at the opposite of the expected result, so a value that was never assigned fails
    // the test.
    bool first = false, second = true;
    { hunt script(call); first = script.on_connected(response_of(members[1], 200)); }
    { hunt script(call); second = script.on_connected(response_of(members[0], 200)); }
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(state(), "connected");
    // The second member, extension 200, answered first, so its account is recorded and not that of
    // the first leg in the list.
    EXPECT_EQ(cell(cobjs, call, "ia"), "13");
    EXPECT_EQ(count_lines("Hunt: Call " + text_of(legs.get(members[0], column::id)) + " already connected"), 1);
    // The stage timer firing later changes nothing; a hold is carried out.
    { hunt script(call); script.on_timeout("next_hunt", ""); }
    EXPECT_EQ(state(), "connected");
    { hunt script(call); EXPECT_TRUE(script.on_hold(false)); }
}

TEST_F(hunt_events, the_music_is_the_groups_own_source_of_its_domain_else_the_domains)
{
    set_row(mohs, 1, {{"string", "group-music"}, {"domain", "1"}});
    set_row(mohs, 2, {{"string", "other-music"}, {"domain", "2"}});
    set_row(mohs, 3, {{"string", "global-music"}, {"domain", ""}});
    make_call();
    // The domain's own music is read with an empty "moh" and serves as the expected value for the
    // rows that must not be used: row 2 of another domain and row 9, which this test does not set.
    std::string domains_music;
    {
        group({{"moh", ""}});
        hunt script(call);
        domains_music = text_of(script.music_on_hold());
    }
    const struct {
        const char* moh;
        std::string music;
    } cases[] = {{"1", "group-music"}, {"3", "global-music"}, {"2", domains_music}, {"9", domains_music}};
    for (const auto& c : cases) {
        group({{"moh", c.moh}});
        hunt script(call);
        EXPECT_EQ(text_of(script.music_on_hold()), c.music) << c.moh;
    }
    // If the domain's music happened to be "other-music", the case for row 2 would pass even with
    // the wrong source chosen; this rules that out.
    EXPECT_NE(domains_music, "other-music");
}

}  // namespace hunt_events_test
