// In-process: the leg a directed or undirected pickup takes, the ringing age,
// the permission of the target, the account types, the order of hunt-group,
// extension and queue calls.
#include <gtest/gtest.h>

#include "park_pickup_fixture.h"
#include "calls/park_pickup_hooks.h"

namespace pickup_test {

class pickup : public park_pickup_test {
protected:
    void SetUp() override
    {
        park_pickup_test::SetUp();
        add_account(25, 1, "600", "acds", 1);
        add_account(26, 1, "650", "ivrnodes", 1);
        rebuild_all_domain_indexes();
    }

    // A call from outside ringing 200 (leg first+1), its state entered
    // age_ms ago; the caller's leg is the primary one.
    void add_ringing_call(int call, int first_leg, int age_ms, int rung = 13, const char* state = "ringing")
    {
        add_leg(first_leg, call, "caller" + std::to_string(call), 0, "ringback");
        add_leg(first_leg + 1, call, "ring" + std::to_string(call), rung, "alerting");
        walltime start(start_ms - (uint64_t)age_ms);
        add_call(call, first_leg, {{"type", "attendant"}, {"is", state}, {"ss", text_of(start.to_text())},
                                   {"i1", std::to_string(rung)}});
    }
    // A call of the script account in the state, its segment begun at the
    // second.
    void add_script_call(int call, int leg, const char* type, int account, const char* state,
                         const char* start = "1797204500.0")
    {
        add_leg(leg, call, "s" + std::to_string(call), 0, "connected");
        add_call(call, leg, {{"type", type}, {"iu", std::to_string(account)}, {"is", state}, {"ss", start}});
    }
};

TEST_F(pickup, a_call_ringing_less_than_a_second_is_not_taken)
{
    add_ringing_call(1, 1, 999);
    forget_log();
    EXPECT_EQ(pickup_directed(11, 9, "200", 1), 0);
    EXPECT_EQ(count_lines("Ignoring directed pickup request for call leg because the difference of 999 is too short"),
              1);
    set_row(cobjs, 1, {{"ss", text_of(walltime(start_ms - 1000).to_text())}});
    EXPECT_EQ(pickup_directed(11, 9, "200", 1), 1);
}

TEST_F(pickup, only_a_ringing_extension_call_that_is_not_the_own_leg)
{
    add_ringing_call(1, 1, 5000, 13, "connected");
    add_ringing_call(3, 3, 5000);
    EXPECT_EQ(pickup_directed(11, 9, "200", 1), 3);
    EXPECT_EQ(pickup_directed(11, 4, "200", 1), 0);
}

TEST_F(pickup, the_target_must_let_the_picker_watch_it)
{
    add_ringing_call(1, 1, 5000);
    set_row(users, 13, {{"dialog_subscribe", "124"}});
    forget_log();
    EXPECT_EQ(pickup_directed(11, 9, "200", 1), 0);
    EXPECT_EQ(count_lines("User 123 has not permission to pick up a call from 200"), 1);
    set_row(users, 13, {{"dialog_subscribe", "124 123"}});
    EXPECT_EQ(pickup_directed(11, 9, "200", 1), 1);
}

TEST_F(pickup, an_account_type_without_calls_to_take_is_logged_when_asked)
{
    forget_log();
    EXPECT_EQ(pickup_directed(11, 9, "800", 1), 0);
    EXPECT_EQ(count_lines("Cannot perform directed pick up for account 800 with type conferences"), 1);
    EXPECT_EQ(pickup_directed(11, 9, "701", 0), 0);
    EXPECT_EQ(count_lines("Cannot perform directed pick up"), 1);
}

TEST_F(pickup, hunt_group_queue_and_ivr_node_calls)
{
    add_script_call(1, 1, "hunt", 12, "connected");
    add_script_call(2, 2, "hunt", 12, "ringing");
    EXPECT_EQ(pickup_directed(11, 9, "500", 1), 2);

    // Queue: ringing before next before the waiting call that began first;
    // of two in the same second the later row.
    add_script_call(3, 3, "acd", 25, "waiting", "1797204400.900");
    add_script_call(4, 4, "acd", 25, "waiting", "1797204400.100");
    add_script_call(5, 5, "acd", 25, "waiting", "1797204401.0");
    EXPECT_EQ(pickup_directed(11, 9, "600", 1), 4);
    add_script_call(6, 6, "acd", 25, "next");
    EXPECT_EQ(pickup_directed(11, 9, "600", 1), 6);
    add_script_call(7, 7, "acd", 25, "ringing");
    EXPECT_EQ(pickup_directed(11, 9, "600", 1), 7);

    EXPECT_EQ(pickup_directed(11, 9, "650", 1), 0);
    add_script_call(8, 8, "ivrnode", 26, "");
    EXPECT_EQ(pickup_directed(11, 9, "650", 1), 8);
}

TEST_F(pickup, undirected_by_the_pickups_list)
{
    set_row(extensions, 1, {{"pickups", "800 200 500"}});
    add_script_call(1, 1, "hunt", 12, "ringing");
    add_ringing_call(2, 2, 5000);
    forget_log();
    EXPECT_EQ(pickup_undirected(11, 9), 2);
    // The conference in the list stays silent.
    EXPECT_EQ(count_lines("Cannot perform directed pick up"), 0);
    set_row(extensions, 1, {{"pickups", "800 201"}});
    EXPECT_EQ(pickup_undirected(11, 9), 0);
    EXPECT_EQ(count_lines("Undirected call pickup failed"), 1);
}

TEST_F(pickup, undirected_without_a_list_prefers_hunt_then_extension_then_queue_calls)
{
    forget_log();
    EXPECT_EQ(pickup_undirected(11, 9), 0);
    EXPECT_EQ(count_lines("Undirected call pickup failed"), 1);
    add_script_call(1, 1, "acd", 25, "waiting");
    EXPECT_EQ(pickup_undirected(11, 9), 1);
    add_ringing_call(2, 2, 5000);
    EXPECT_EQ(pickup_undirected(11, 9), 2);
    add_script_call(4, 4, "hunt", 12, "connected");
    EXPECT_EQ(pickup_undirected(11, 9), 2);
    add_script_call(5, 5, "hunt", 12, "ringing");
    EXPECT_EQ(pickup_undirected(11, 9), 5);
    // A call of other.net is never taken.
    set_row(cobjs, 5, {{"domain", "2"}});
    EXPECT_EQ(pickup_undirected(11, 9), 2);
}

TEST_F(pickup, undirected_without_a_list_skips_a_target_that_does_not_let_the_picker_watch)
{
    add_ringing_call(1, 1, 5000);
    set_row(users, 13, {{"dialog_subscribe", "124"}});
    forget_log();
    EXPECT_EQ(pickup_undirected(11, 9), 0);
    EXPECT_EQ(count_lines("Undirected call pickup failed"), 1);
    // An empty list lets everyone of the domain take it.
    set_row(users, 13, {{"dialog_subscribe", ""}});
    EXPECT_EQ(pickup_undirected(11, 9), 1);
}

}  // namespace pickup_test
