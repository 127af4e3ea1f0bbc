// Queue and agent status in process with pinned clocks, the phones registered
// by REGISTERs processed as the core reports them: the status words in
// their order (do-not-disturb before registration, `cfr` to a registered
// account, the recovery time rounded to the nearest second, any leg, names
// that are no account), the recovery time below 1, the waiting callers of a
// queue, and the texts of agent lists and durations.
#include <gtest/gtest.h>

#include "distribution/acd_status.h"
#include "db/column_names.h"
#include "registrar/registration_processing.h"
#include "tests/distribution/acd_fixture.h"

namespace acd_status_test {

// Sets up an agent's situation step by step and reads back the one word that describes it. Phones
// register through the real REGISTER processing, while the end of the last call, do-not-disturb,
// redirection and legs are written straight into the tables. `get_agent_status` is given the
// recovery time by the caller, and `get_acd_agent_status` takes it from the queue and looks the
// agent up by name and domain. The clock is pinned at 1000 seconds, which makes the age of a call
// exact and lets the rounding be tested to a tenth of a second.
class acd_status : public acd_test {
protected:
    // Nanoseconds in one second. The 64-bit type matters, since 1000 times this value is far
    // beyond 32 bits.
    static constexpr int64_t second = 1000000000;

    void SetUp() override
    {
        // The fixture is set up first and the clock pinned after it, so this pin is the one in
        // force when the test body runs.
        acd_test::SetUp();
        rtimestamp_pin(1000 * second);
    }

    // The account's phone registers (a REGISTER as the core reports it,
    // processed and answered 200).
    static void registered(int account)
    {
        // Only accounts 41 and 42 are supported: any id other than `agent41` registers as 42.
        std::string name = account == agent41 ? "41" : "42";
        std::string uri = "<sip:" + name + "@localhost>";
        std::string call_id = "reg-" + name;
        std::string contact = "<sip:" + name + "@127.0.0.1:5070>";
        // Older answers are dropped first, so the single answer checked below belongs to this
        // REGISTER. A failed `ASSERT` here leaves only this helper; the calling test goes on.
        registration_fixture::answers.clear();
        process_register_request(request(uri.c_str(), uri.c_str(), "", "", call_id.c_str(), contact.c_str()));
        ASSERT_EQ(registration_fixture::answers.size(), 1u);
        EXPECT_EQ(registration_fixture::answers[0].code, 200);
    }

    // The last answered call of the agent ended this many milliseconds ago.
    static void ended_ago(int account, int64_t ms)
    {
        // The end of the call as nanoseconds in hex, counted back from the pinned clock: 3000 ms
        // ago is second 997.
        extensions.set(account, column::avail, u64_to_hex((uint64_t)(1000 * second - ms * 1000000)), false, false);
    }

    static std::string status(int account, int recover = 5)
    {
        str out = "unset";
        get_agent_status(out, account, recover);
        return text_of(out);
    }
};

TEST_F(acd_status, the_words_in_their_order)
{
    // Scenes that combine two conditions show which of them wins: do-not-disturb comes before
    // everything, a missing registration before recovery, and recovery before a leg. The scenes
    // capture nothing, which is what lets them be stored as plain function pointers.
    struct status_case {
        const char* name;
        void (*scene)();
        const char* expected;
    } cases[] = {
        {"nothing known", [] {}, "not registered"},
        {"dnd even unregistered", [] { extensions.set(agent41, column::dnd, "true", false, false); }, "dnd"},
        {"dnd before recovering", [] {
             extensions.set(agent41, column::dnd, "true", false, false);
             registered(agent41);
             ended_ago(agent41, 1000);
         }, "dnd"},
        {"registered", [] { registered(agent41); }, "available"},
        {"redirected to a registered account", [] {
             // Only 42 is registered here, yet 41 counts as available, because with a redirection
             // the target's registration decides. The next scene is the reverse: 41 has its own
             // phone, but the target has none.
             extensions.set(agent41, column::cfr, "42", false, false);
             registered(agent42);
         }, "available"},
        {"redirected to an unregistered account", [] {
             extensions.set(agent41, column::cfr, "42", false, false);
             registered(agent41);
         }, "not registered"},
        {"unregistered before recovering", [] { ended_ago(agent41, 1000); }, "not registered"},
        {"a call ended 3 s ago", [] {
             registered(agent41);
             ended_ago(agent41, 3000);
         }, "recovering"},
        {"4.4 s rounds to 4", [] {
             // 4.4 seconds round to 4, which is below the recovery time of 5, so the agent is
             // still recovering; 4.5 round to 5 and the recovery is over.
             registered(agent41);
             ended_ago(agent41, 4400);
         }, "recovering"},
        {"4.5 s rounds to 5", [] {
             registered(agent41);
             ended_ago(agent41, 4500);
         }, "available"},
        {"recovering before in call", [] {
             registered(agent41);
             ended_ago(agent41, 1000);
             int leg = legs.new_row(false);
             // "1" is the account id of agent 41 as text. A leg with "2" belongs to another
             // account and must not affect this one.
             legs.set(leg, column::ext, "1", false, false);
         }, "recovering"},
        {"a leg after the recovery", [] {
             registered(agent41);
             ended_ago(agent41, 6000);
             int leg = legs.new_row(false);
             legs.set(leg, column::ext, "1", false, false);
         }, "in call"},
        {"another's leg", [] {
             registered(agent41);
             int leg = legs.new_row(false);
             legs.set(leg, column::ext, "2", false, false);
         }, "available"},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every scene starts from nothing: registrations and legs are dropped for all accounts,
        // and the three cells that the scenes set on 41 are emptied. Otherwise a do-not-disturb
        // left by one scene would decide the next ones.
        registrations.clear();
        legs.clear();
        for (const char* column : {"dnd", "cfr", "avail"})
            extensions.set(agent41, column, "", false, false);
        c.scene();
        EXPECT_EQ(status(agent41), c.expected);
    }
}

TEST_F(acd_status, a_queue_entry_takes_the_queues_recovery_time)
{
    registered(agent41);
    ended_ago(agent41, 3000);
    // The call ended 3 seconds ago. A time of 2 is over and one of 10 is not. Empty, 0 and -2 all
    // still give "recovering", so a value below 1 does not switch recovery off but is replaced by
    // one longer than 3 seconds.
    struct recover_case {
        const char* recover_time;
        const char* expected;
    } cases[] = {{"", "recovering"}, {"0", "recovering"}, {"-2", "recovering"}, {"2", "available"},
                 {"10", "recovering"}};
    for (const recover_case& c : cases) {
        SCOPED_TRACE(c.recover_time);
        set_queue(queue500, column::recover_time, c.recover_time);
        str out = "unset";
        get_acd_agent_status(out, queue500, "41", 1);
        EXPECT_EQ(text_of(out), c.expected);
    }
    str out = "unset";
    // The text still holds the word from outside the lookup, so the empty result shows that a name
    // without an account clears it.
    get_acd_agent_status(out, queue500, "99x", 1);
    EXPECT_EQ(text_of(out), "");
    // 41 is an account of domain 1 only.
    get_acd_agent_status(out, queue500, "41", 2);
    EXPECT_EQ(text_of(out), "");
}

TEST_F(acd_status, the_waiting_callers_of_a_queue)
{
    // Queue 500 has the id 20. Its calls in the states `waiting`, `init` and `next` are listed;
    // those ringing, connected or without a state are not, nor is the waiting call with an empty
    // caller. The row of queue 21 must stay out as well.
    struct call_row {
        const char* queue;
        const char* state;
        const char* from;
    } rows[] = {
        {"20", "ringing", "<sip:11@localhost>"},
        {"20", "waiting", "\"Ann\" <sip:12@localhost>"},
        {"21", "waiting", "<sip:13@localhost>"},
        {"20", "connected", "<sip:14@localhost>"},
        {"20", "init", "<sip:15@localhost>"},
        {"20", "next", "<sip:16@localhost>"},
        {"20", "waiting", ""},
        {"20", "", "<sip:17@localhost>"},
    };
    for (const call_row& r : rows) {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::iu, r.queue, false, false);
        cobjs.set(call, column::is, r.state, false, false);
        cobjs.set(call, column::from, r.from, false, false);
    }
    // The old entry shows that the list is replaced and not extended. The same holds for the
    // second query, whose id belongs to no queue call and must leave the list empty.
    std::vector<str> calls = {"left over"};
    acd_queued_calls(calls, queue500);
    EXPECT_EQ(joined(calls), "Ann (12)|15|16");
    acd_queued_calls(calls, agent41);
    EXPECT_TRUE(calls.empty());
}

TEST_F(acd_status, list_and_duration_texts)
{
    str out = "unset";
    format_agent_list(out, {});
    EXPECT_EQ(text_of(out), "");
    format_agent_list(out, {agent41});
    EXPECT_EQ(text_of(out), "41");
    format_agent_list(out, {agent41, agent42, agent40});
    EXPECT_EQ(text_of(out), "41, 42, 40");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours appear only from 3600 on and without
    // a leading zero, so 3599 is still "59:59". Zero and negative durations give empty text, which
    // is why the statistics show blank cells for them.
    struct duration_case {
        int seconds;
        const char* text;
    } durations[] = {{3725, "1:02:05"}, {75, "01:15"}, {0, ""},         {-5, ""},
                     {59, "00:59"},     {3600, "1:00:00"}, {3599, "59:59"}, {36000 + 61, "10:01:01"}};
    for (const duration_case& d : durations) {
        acd_duration_text(out, d.seconds);
        EXPECT_EQ(text_of(out), d.text) << d.seconds;
    }
}

}  // namespace acd_status_test
