// tests/distribution/acd_selection_test.cpp -- the queue's choice of agents
// and of the call it offers next, in process: the fixture's queue 500 with
// agents 41, 42, 43 (account ids 1, 2, 3), registrations made as rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "calls/call_segments.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd.h"
#include "runtime/time.h"
#include "tests/distribution/acd_fixture.h"

namespace {

// Drives the queue's selection functions directly on table rows, with no phones or signalling. The
// helpers create calls and registrations, each test then sets the queue's cells and compares the
// returned ids, and in places the log lines, with what it expects. `select_agents` is handed a
// ready list of available agents, `acd_available_agents` works that list out from the rows, and
// `acd_next_call` chooses among the queue's calls. All of them share the global tables, so rows
// made early in a test still count in its later steps.
class acd_selection : public acd_test {
protected:
    // A queue call of the queue in the given state, reaching it at ss.
    static int queue_call(int queue, const char* state, const char* ss)
    {
        // Call and leg point at each other: the call's `leg` cell holds the leg's id and the leg's
        // `ref` cell the call's id. Both rows must therefore exist before either link can be
        // written.
        int leg = legs.new_row(false);
        int call = cobjs.new_row(false);
        cobjs.set(call, column::type, "acd", false, false);
        cobjs.set(call, column::iu, str(queue, 0), false, false);
        cobjs.set(call, column::leg, str(leg, 0), false, false);
        cobjs.set(call, column::is, state, false, false);
        cobjs.set(call, column::ss, ss, false, false);
        legs.set(leg, column::ref, str(call, 0), false, false);
        return call;
    }
    static void registered(int account)
    {
        // Only the account id is filled in. The tests below rely on such a bare row being enough
        // for the account to count as registered.
        int row = registrations.new_row(false);
        registrations.set(row, column::tuser, str(account, 0), false, false);
    }
    // Forgets the stored lines and logs one naming the step, so that the
    // log's repeat suppression never swallows the first line of a step.
    static void forget_log(const char* step)
    {
        // The lock covers only the clearing of the shared entries and is released before
        // `log_message` is called.
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        log_message(0, 0, str::format("Test step %s", step), str::null);
    }
    static std::vector<int> selected(int call, const std::vector<int>& available)
    {
        // The script object lives only for this one selection. Its `call` is set to 0 before it
        // goes out of scope, so it names no call when it is destroyed, and the same call row can
        // serve the next case.
        acd script(call);
        std::vector<int> out = script.select_agents(available);
        script.call = 0;
        return out;
    }
};

TEST_F(acd_selection, each_algorithm_picks_its_agents_from_the_available_ones)
{
    // With usage "3 1" agent 2 has never been used and comes first, then 3, then 1, whose use is
    // the most recent; limit "1" keeps only 2. With an empty usage the never used agents come out
    // in reverse order, 3, 2, 1. In "3/20" the number before the slash is the count of agents. For
    // the list "41 42" with 2 and 3 available, 41 is not free and 43 is not named, which leaves 2.
    // The unknown name 99 is skipped, and a limit of "0" still yields one agent.
    struct selection_case {
        const char* algorithm;
        const char* usage;
        const char* all_agents;
        const char* speed_limit;
        std::vector<int> available;
        std::vector<int> expected;
    } cases[] = {
        // Never used first, then least recently connected.
        {"idle", "3 1", "", "1", {1, 2, 3}, {2}},
        {"idle", "3 1", "", "3", {1, 2, 3}, {2, 3, 1}},
        {"idle", "", "", "3/20", {1, 2, 3}, {3, 2, 1}},
        // The fixed list rings only the agents it names.
        {"list", "", "41 42", "3", {2, 3}, {2}},
        {"list", "", "42 41 43", "2", {1, 2, 3}, {2, 1}},
        {"list", "", "99 43", "", {1, 3}, {3}},
        {"idle", "", "", "0", {1, 2}, {2}},
    };
    int call = queue_call(queue500, "waiting", "100.0");
    for (const selection_case& c : cases) {
        set_queue(queue500, column::algorithm, c.algorithm);
        set_queue(queue500, column::usage, c.usage);
        set_queue(queue500, column::all_agents, c.all_agents);
        set_queue(queue500, column::speed_limit, c.speed_limit);
        EXPECT_EQ(selected(call, c.available), c.expected) << c.algorithm << " " << c.usage << " " << c.all_agents
                                                           << " " << c.speed_limit;
    }
}

TEST_F(acd_selection, random_order_takes_each_agent_once)
{
    // The limit equals the number of available agents, so all three must come back and only their
    // order may vary. The size check and the set check together rule out both a repeated and a
    // missing agent; twenty rounds give a faulty draw several chances to show.
    int call = queue_call(queue500, "waiting", "100.0");
    set_queue(queue500, column::algorithm, "");
    set_queue(queue500, column::speed_limit, "3/20");
    for (int round = 0; round < 20; round++) {
        std::vector<int> out = selected(call, {1, 2, 3});
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(std::set<int>(out.begin(), out.end()), (std::set<int>{1, 2, 3}));
    }
}

TEST_F(acd_selection, an_agent_is_available_only_when_every_test_passes)
{
    // Every refused agent fails for a reason of its own: 42 is registered but on do-not-disturb,
    // 43 has no registration, and 40 is registered but has a leg. Only 41 passes, and each refusal
    // must leave exactly one log line.
    int call = queue_call(queue500, "waiting", "100.0");
    set_queue(queue500, column::agents, "41 42 43 40");
    registered(agent41);
    registered(agent42);
    extensions.set(agent42, column::dnd, "true", false, false);
    registered(agent40);
    int busy = legs.new_row(false);
    // A leg is tied to an agent by the account id in `ext`, not by the extension number.
    legs.set(busy, column::ext, str(agent40, 0), false, false);
    forget_log("tests");
    EXPECT_EQ(acd_available_agents(call, queue500, 1, false), (std::vector<int>{agent41}));
    EXPECT_EQ(count_lines_containing("ACD: Extension 42 is on DND"), 1);
    EXPECT_EQ(count_lines_containing("ACD: Extension 43 has no registrations"), 1);
    EXPECT_EQ(count_lines_containing("ACD: Extension 40 has another call"), 1);

    // Ten seconds after a call, with thirty seconds of recovery.
    set_queue(queue500, column::recover_time, "30");
    // `avail` holds a time in nanoseconds written as hex. Ten seconds are subtracted from the
    // current time, so the agent is still inside a recovery time of 30 and already past one of 5.
    extensions.set(agent41, column::avail, u64_to_hex((uint64_t)(rtimestamp::now().ns - 10000000000LL)), false, false);
    forget_log("recovery");
    EXPECT_TRUE(acd_available_agents(call, queue500, 1, false).empty());
    EXPECT_EQ(count_lines_containing("ACD: Extension 41 is in recovery time"), 1);
    set_queue(queue500, column::recover_time, "5");
    EXPECT_EQ(acd_available_agents(call, queue500, 1, false), (std::vector<int>{agent41}));
}

TEST_F(acd_selection, a_higher_priority_queue_with_waiting_calls_holds_a_shared_agent_back)
{
    registered(agent41);
    set_queue(queue500, column::agents, "41");
    set_queue(queue501, column::agents, "41");
    set_queue(queue501, column::prio, "1");
    queue_call(queue501, "waiting", "100.0");
    int call = queue_call(queue500, "waiting", "100.0");
    // The smaller number is the higher priority. Queue 501 has priority 1 and a waiting call, so
    // queue 500 loses the shared agent at "2" but keeps it at "0"; an empty priority also keeps
    // it.
    struct prio_case {
        const char* prio;
        bool available;
    } cases[] = {{"2", false}, {"0", true}, {"", true}};
    for (const prio_case& c : cases) {
        set_queue(queue500, column::prio, c.prio);
        // Without a fresh log for each case, the line logged for "2" would still be counted in the
        // cases that expect none.
        forget_log(c.prio);
        EXPECT_EQ(acd_available_agents(call, queue500, 1, false).size(), c.available ? 1u : 0u) << c.prio;
        EXPECT_EQ(count_lines_containing("ACD: Free agent 41 is not selected becasue a higher priority Q has calls "
                                         "waiting for it"),
                  c.available ? 0 : 1)
            << c.prio;
    }
}

TEST_F(acd_selection, the_oldest_waiting_call_is_next_and_one_call_is_offered_at_a_time)
{
    // Two calls of the same millisecond both get their turn.
    int first = queue_call(queue500, "waiting", "100.5");
    int second = queue_call(queue500, "waiting", "100.5");
    int later = queue_call(queue500, "waiting", "101.0");
    // The second argument names a call to leave out of the choice, and 0 leaves none out. Both
    // oldest calls arrived at 100.5, so either may be returned, and the rest of the test follows
    // whichever it was.
    int next = acd_next_call(queue500, 0);
    EXPECT_TRUE(next == first || next == second);
    int other = next == first ? second : first;
    EXPECT_EQ(acd_next_call(queue500, next), other);
    // A ringing call blocks the queue: asking with 0 now gives no call. Leaving out the ringing
    // call itself lifts the block and gives the other one.
    cobjs.set(next, column::is, "ringing", false, false);
    EXPECT_EQ(acd_next_call(queue500, 0), 0);
    EXPECT_EQ(acd_next_call(queue500, next), other);
    // A connected call is neither offered nor does it block, so the turn passes to the call of
    // 101.0.
    cobjs.set(other, column::is, "connected", false, false);
    EXPECT_EQ(acd_next_call(queue500, next), later);
}

TEST_F(acd_selection, the_policy_same_prefers_the_caller_whose_last_agent_is_free)
{
    registered(agent42);
    set_queue(queue500, column::agents, "42");
    set_queue(queue500, column::policy, "same");
    // The first call is a second older and would win by age alone. The second one is linked
    // through `i4` to an address book entry whose last agent is 42, the one free agent, and so
    // overtakes it. Once the entry names 41, who is neither in the queue's agents nor registered,
    // the choice falls back to the oldest call.
    int first = queue_call(queue500, "waiting", "100.0");
    int second = queue_call(queue500, "waiting", "101.0");
    int entry = adrbook.new_row(false);
    adrbook.set(entry, column::agent, "42", false, false);
    cobjs.set(second, column::i4, str(entry, 0), false, false);
    EXPECT_EQ(acd_next_call(queue500, 0), second);
    adrbook.set(entry, column::agent, "41", false, false);
    EXPECT_EQ(acd_next_call(queue500, 0), first);
}

TEST_F(acd_selection, an_answering_agent_moves_to_the_end_of_the_usage)
{
    // The agent is removed wherever it stands and then added at the end: "2 1 3" becomes "1 3 2".
    // An agent not yet listed is simply appended, and duplicates collapse, so "2 2 1" becomes "1
    // 2". The `idle` algorithm reads this order as least recently used first.
    struct usage_case {
        const char* before;
        int agent;
        const char* after;
    } cases[] = {{"", 2, "2"}, {"2 1 3", 2, "1 3 2"}, {"1 3", 2, "1 3 2"}, {"2 2 1", 2, "1 2"}};
    for (const usage_case& c : cases) {
        set_queue(queue500, column::usage, c.before);
        acd_note_agent_use(queue500, c.agent);
        EXPECT_EQ(cell(acds, queue500, "usage"), c.after) << c.before;
    }
}

}  // namespace
