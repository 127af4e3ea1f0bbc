// The ACD queue script on the call model's tables: the route (priority,
// redirects of an unstaffed or closed queue, night service), the first stage
// ringing a registered agent, answers (the first taken, a second refused),
// keys, the waiting limit and the caller's hang-up, and `maxcall` freed by a
// call whose last segment closed.
#include <string>
#include <vector>

#include "accounts/number_forms.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "../ivr/ivr_fixture.h"
#include "tests/common/ivr_wiring.h"

namespace acd_events_test {

// Drives the queue script by calling its event methods directly and reads the outcome from the
// call, leg and queue tables, the log and the queued messages. A test sets the queue's cells, then
// makes a call with its caller leg, then routes it, and only after that sends answers, keys,
// timeouts or hang-ups. Each event gets a new script object for the same call id, so what one
// event leaves for the next has to be in the tables. The members call and leg name the current
// call, and the helpers read them.
class acd_events : public ivr_test {
protected:
    // This is the account id, which a call carries in iu; the queue's own settings are in row 1 of
    // acds.
    static constexpr int queue = 17;
    int call = 0;
    int leg = 0;

    void SetUp() override
    {
        ivr_test::SetUp();
        add_account(queue, 1, "600", "acds", 1);
        rebuild_all_domain_indexes();
        wire_ivr_helpers();
        acd_script = acd_script_entries();
        set_setting_raw(setting_max_loop, str("10"));
        // Account 11 is extension 123, the one agent registered from the start. Extension 200
        // (account 13) has no registration unless a test adds it, so by default it cannot ring.
        register_account(11, "reg-123");
    }

    void TearDown() override
    {
        // The script hook is global and is emptied here so that it does not outlast the test that
        // installed it.
        acd_script = {};
        ivr_test::TearDown();
    }

    static void register_account(int account, const char* call_id)
    {
        int row = registrations.new_row(false);
        set_row(registrations, row,
                {{"tuser", std::to_string(account)}, {"fuser", std::to_string(account)},
                 {"contact", "<sip:x@127.0.0.1:5090>"}, {"callid", call_id}, {"domain", "1"}});
    }

    static void settings_of_queue(const row_cells& cells)
    {
        // Blanks what an earlier case or the script itself may have left in the row. Columns not
        // named here, such as ringback, redirect, timeout and maxcall, keep their value from one
        // call of this helper to the next, so a test that uses them has to set or clear them
        // itself.
        for (const char* column : {"agents", "all_agents", "algorithm", "prio", "flag", "night", "all_logged_out",
                                   "wavfile0", "key5", "wait_time", "wait_dest", "contyp"})
            acds.set(1, column, str(), false, false);
        set_row(acds, 1, cells);
    }

    void make_call()
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "acd", false, false);
        cobjs.set(call, column::iu, decimal(queue), false, false);
        cobjs.set(call, column::domain, "1", false, false);
        cobjs.set(call, column::from, "\"Ann\" <sip:4711@example.org>;tag=c1", false, false);
        cobjs.set(call, column::to, "<sip:600@example.org>", false, false);
        // The leg needs the call's id and the call needs the leg's, so the call row comes first
        // and its leg cell is filled in afterwards.
        leg = new_leg(true, "41", "sip-41", "<sip:4711@example.org>", "<sip:600@example.org>", call, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        // Drops the messages and log lines so far, so the counts in a test cover only what happens
        // after the latest make_call.
        take_queued();
        forget_log();
    }

    void route()
    {
        acd script(call);
        script.on_route();
    }

    std::string state() const { return text_of(cobjs.get(call, column::is)); }

    std::vector<int> agent_legs() const
    {
        std::vector<int> out;
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            if (l != leg) {
                // Gives the leg a known dialog id. response_of copies it into the answer, where it
                // is all that tells the script which agent answered, so agent_legs has to run
                // before response_of.
                legs.set(l, column::id, str::format("agent-%d", l), false, false);
                out.push_back(l);
            }
        return out;
    }

    static dialog_response_event response_of(int agent_leg, int code)
    {
        dialog_response_event r;
        r.call_id = legs.get(agent_leg, column::id);
        r.code = code;
        return r;
    }
};

TEST_F(acd_events, the_queue_priority_is_at_least_one)
{
    const struct {
        const char* prio;
        const char* priority;
    } cases[] = {{"", "1"}, {"0", "1"}, {"-3", "1"}, {"2", "2"}};
    for (const auto& c : cases) {
        // The welcome file keeps the call in "init", so the priority is checked before any agent
        // is tried.
        settings_of_queue({{"prio", c.prio}, {"wavfile0", "welcome"}});
        make_call();
        route();
        EXPECT_EQ(cell(cobjs, call, "priority"), c.priority) << c.prio;
        EXPECT_EQ(state(), "init") << c.prio;
        cobjs.delete_row(call);
    }
}

TEST_F(acd_events, a_queue_without_welcome_rings_a_free_agent_at_once)
{
    settings_of_queue({{"agents", "123 200"}, {"algorithm", "list"}, {"all_agents", "200 123"}});
    make_call();
    route();
    EXPECT_EQ(state(), "ringing");
    EXPECT_EQ(count_lines("ACD: Entering queue 600"), 1);
    EXPECT_EQ(count_lines("ACD: Extension 200 has no registrations"), 1);
    EXPECT_EQ(count_lines("ACD: Next stage in 600 has 1 agents available, 123 selected"), 1);
    EXPECT_EQ(agent_legs().size(), 1u);
}

TEST_F(acd_events, an_unstaffed_or_closed_queue_sends_its_calls_elsewhere)
{
    set_row(srvflags, 1, {{"state", "true"}});
    const struct {
        const char* what;
        row_cells cells;
        const char* line;
        int not_a_flag_lines;
    } cases[] = {
        {"all agents logged out", {{"all_logged_out", "200"}}, "ACD: All agents are logged out. Send calls to 200", 0},
        {"#T before a flag", {{"agents", "123"}, {"flag", "#T night"}, {"night", "200 300"}},
         "ACD: Night service always is set. Send calls to 200", 0},
        {"a word naming an extension, then a flag that is on",
         {{"agents", "123"}, {"flag", "123 night"}, {"night", "300 200"}},
         "ACD: Night service is active. Send calls to 200", 1},
    };
    // The flag that applies picks the night destination at its own position: "#T night" with "200
    // 300" takes the first word, 200, and "123 night" with "300 200" takes the second, again 200.
    // Extension 123 is no service flag and is passed over with a log line, but it still counts as
    // a position.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings_of_queue(c.cells);
        make_call();
        route();
        EXPECT_EQ(count_lines(c.line), 1);
        // The general line, and the reason's own when it names night service.
        EXPECT_EQ(count_lines("ACD: Night service"), std::string(c.line).find("Night service") != std::string::npos ? 2 : 1);
        EXPECT_EQ(count_lines("ACD: Account 123 is not a Service Flag"), c.not_a_flag_lines);
        // A changed type shows that the call has left the queue and was not merely logged as
        // redirected.
        EXPECT_NE(cell(cobjs, call, "type"), "acd");
        cobjs.delete_row(call);
    }
}

TEST_F(acd_events, the_first_answer_is_taken_and_a_second_refused)
{
    register_account(13, "reg-200");
    settings_of_queue({{"agents", "123 200"}, {"algorithm", "list"}, {"all_agents", "123 200"},
                       {"speed_limit", "2"}});
    make_call();
    route();
    std::vector<int> agents = agent_legs();
    ASSERT_EQ(agents.size(), 2u);
    bool first = false, second = true;
    {
        // The second leg answers first, so the winner is decided by the order of the answers and
        // not by the order of the legs. The block ends this script object before the other answer
        // comes.
        acd script(call);
        first = script.on_connected(response_of(agents[1], 200));
    }
    {
        acd script(call);
        second = script.on_connected(response_of(agents[0], 200));
    }
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(count_lines("ACD: Call already connected"), 1);
    EXPECT_EQ(state(), "connected");
    std::string agent = text_of(legs.get(agents[1], column::ext));
    // These cells are read after the refused answer, so they also show that it did not replace the
    // first agent.
    EXPECT_EQ(cell(cobjs, call, "ia"), agent);
    EXPECT_EQ(cell(cobjs, call, "i3"), agent);
    EXPECT_EQ(cell(acds, 1, "usage"), agent);
}

TEST_F(acd_events, keys_the_waiting_limit_and_hang_ups_end_the_call_with_their_reason)
{
    settings_of_queue({{"agents", "200"}, {"wavfile0", "welcome"}, {"key5", "123"}, {"wait_dest", "123"}});
    make_call();
    route();
    { acd script(call); script.on_dtmf("4"); }
    // Key 4 has no destination and leaves the call where it was; key 5 has one in key5 and takes
    // it out of the queue.
    EXPECT_EQ(state(), "init");
    { acd script(call); script.on_dtmf("5"); }
    EXPECT_EQ(cell(cobjs, call, "tr"), "user");
    EXPECT_NE(cell(cobjs, call, "type"), "acd");
    cobjs.delete_row(call);

    make_call();
    route();
    { acd script(call); script.on_eof(); }
    // The welcome is over, but the only agent, 200, is not registered, so the call goes to "next"
    // instead of "ringing".
    EXPECT_EQ(state(), "next");
    { acd script(call); script.on_timeout("wait", ""); }
    EXPECT_EQ(count_lines("ACD: Caller waited too long, redirecting to 123"), 1);
    EXPECT_EQ(cell(cobjs, call, "tr"), "rw");
    cobjs.delete_row(call);

    make_call();
    route();
    { acd script(call); script.on_hangup(false); }
    EXPECT_EQ(cell(cobjs, call, "tr"), "");
    { acd script(call); script.on_hangup(true); }
    // Only the hang-up reported with true leaves a reason. During the welcome it is "hw", the same
    // "w" as in the waiting limit's "rw"; once an agent rings it is "hr".
    EXPECT_EQ(cell(cobjs, call, "tr"), "hw");
}

TEST_F(acd_events, a_call_whose_last_segment_closed_frees_its_maxcall_place)
{
    settings_of_queue({{"agents", "123"}, {"algorithm", "list"}, {"all_agents", "123"}, {"contyp", "pickup"}});
    acds.set(1, column::maxcall, "1", false, false);
    make_call();
    route();
    ASSERT_EQ(state(), "ringing");
    // The agent answered and has since hung up; the caller still stands
    // connected while its own leg goes.
    for (int l : agent_legs())
        legs.delete_row(l);
    // Set by hand instead of through on_connected: the row still says connected although no agent
    // leg is left, and that alone holds back the second call below.
    cobjs.set(call, column::state, "connected", false, false);
    cobjs.set(call, column::is, "connected", false, false);
    int first = call;

    make_call();
    route();
    EXPECT_EQ(count_lines("ACD: Next stage in 600"), 0) << "held back by the connected call";
    EXPECT_TRUE(agent_legs().empty());
    int second = call;
    call = first;
    { acd script(first); script.serve_next_call(); }
    // state and agent_legs read the member call, so it has to name the second call again before
    // the checks; leg has been the second caller's since make_call.
    call = second;
    EXPECT_EQ(state(), "ringing");
    EXPECT_EQ(agent_legs().size(), 1u);
    // settings_of_queue does not blank maxcall, so the limit is taken off here.
    acds.set(1, column::maxcall, str(), false, false);
}

TEST_F(acd_events, ringing_agents_that_do_not_answer_are_logged_out_and_the_call_redirected)
{
    settings_of_queue({{"agents", "123"}, {"timeout", "4"}, {"redirect", "200"}, {"jump", "1*"}});
    make_call();
    route();
    ASSERT_EQ(state(), "ringing");
    { acd script(call); script.on_timeout("user", ""); }
    EXPECT_EQ(count_lines("Logout Agent 123 who did not answer the call"), 1);
    // The logout is written to the queue's own row: "123" was the whole list, so it is now empty
    // and has to be filled again before the second half can ring anyone.
    EXPECT_EQ(cell(acds, 1, "agents"), "");
    EXPECT_EQ(cell(cobjs, call, "tr"), "rr");
    EXPECT_NE(cell(cobjs, call, "type"), "acd");
    for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
        legs.delete_row(l);
    cobjs.delete_row(call);

    // The caller hangs up while an agent rings.
    acds.set(1, column::agents, "123", false, false);
    // Without a redirect, the hang-up is the only thing left that can give the second call its
    // reason.
    acds.set(1, column::redirect, "", false, false);
    make_call();
    route();
    ASSERT_EQ(state(), "ringing");
    { acd script(call); script.on_hangup(true); }
    EXPECT_EQ(cell(cobjs, call, "tr"), "hr");
}

TEST_F(acd_events, ringback_replaces_the_music_unless_the_queue_says_false)
{
    const struct {
        const char* ringback;
        int music_stops;
    } cases[] = {{"", 1}, {"true", 1}, {"false", 0}};
    for (const auto& c : cases) {
        // Every case names ringback, even as an empty text, because settings_of_queue would
        // otherwise leave the previous case's value in place. Empty counts as true.
        settings_of_queue({{"agents", "123"}, {"ringback", c.ringback}});
        make_call();
        route();
        ASSERT_EQ(state(), "ringing") << c.ringback;
        int stops = 0;
        for (const std::string& body : take_queued())
            if (body.find("-512") != std::string::npos)
                stops++;
        EXPECT_EQ(stops, c.music_stops) << c.ringback;
        // The ringing legs go along with the call, so that 123 is free to ring in the next case.
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            legs.delete_row(l);
        cobjs.delete_row(call);
    }
}

TEST_F(acd_events, a_black_listed_caller_is_refused_before_the_queue)
{
    settings_of_queue({{"agents", "123"}});
    // The entry holds the number in the global form made for domain 1, while the caller's From has
    // plain 4711: the match works only if the script converts the caller's number in the same way.
    set_row(adrbook, 1,
            {{"domain", "1"}, {"number", text_of(to_global_number_for_domain(1, "4711"))}, {"type", "black"}});
    make_call();
    route();
    EXPECT_EQ(count_lines("ACD: Caller " + text_of(to_global_number_for_domain(1, "4711")) +
                          " is on black list, dropping the call"),
              1);
    int refusals = 0;
    for (const std::string& body : take_queued())
        if (body.find("Black listed Number") != std::string::npos)
            refusals++;
    EXPECT_EQ(refusals, 1);
    // Not even "init" was written, so the refusal comes before the call enters the queue.
    EXPECT_EQ(state(), "");
    EXPECT_TRUE(agent_legs().empty());
}

}  // namespace acd_events_test
