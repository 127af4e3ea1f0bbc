// Agents logging into and out of ACD queues in process: where a new agent
// goes (`ipos`), a repeated login, the `jump` patterns, a queue without its
// `acds` row, `minstaff`, entries naming no account, the forms for every
// queue of the domain (also through the extension's `agent_login` field),
// and the logout of agents who let a queue call ring.
#include <gtest/gtest.h>

#include <climits>

#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "distribution/acd_agents.h"
#include "distribution/agent_login_periods.h"
#include "tests/distribution/acd_fixture.h"

namespace acd_agents_test {

// These tests call the login and logout functions directly and compare three results: the queue's
// `agents` list, the login periods as text, and the levels of matching log lines. The fixture's
// clock stands at 08:00 until `at` moves it, so the times in the period rows show which call wrote
// them. In those rows account 1 is agent 41, and 20 and 21 are the queues 500 and 501. Tables,
// periods and log carry over from step to step, so a loop over cases has to reset what it checks.
class acd_agents : public acd_test {};

// An empty `ipos` behaves like "true": the newcomer goes to the front, so "40 42" becomes "41 40
// 42". Only "false" appends, giving "40 42 41". With an empty list both ways give "41", with no
// stray blank.
TEST_F(acd_agents, a_new_agent_goes_first_or_last_by_ipos)
{
    struct login_case {
        const char* ipos;
        const char* before;
        const char* after;
    } cases[] = {
        {"", "40 42", "41 40 42"},
        {"true", "40 42", "41 40 42"},
        {"false", "40 42", "40 42 41"},
        {"false", "", "41"},
        {"", "", "41"},
    };
    for (const login_case& c : cases) {
        SCOPED_TRACE(std::string("ipos '") + c.ipos + "' agents '" + c.before + "'");
        set_queue(queue500, column::ipos, c.ipos);
        set_queue(queue500, column::agents, c.before);
        // The period and the log lines of the previous case would otherwise still be there, and
        // the checks below expect exactly one of each.
        login.clear();
        clear_log();
        EXPECT_TRUE(acd_agent_login(agent41, queue500));
        EXPECT_EQ(agents(queue500), c.after);
        EXPECT_EQ(levels_of("Agent 41 is logged into 500"), "8");
        EXPECT_EQ(login_rows(), "1 20 08:00 - \n");
    }
}

TEST_F(acd_agents, a_repeated_login_changes_nothing_and_logs_nothing)
{
    set_queue(queue500, column::agents, "40 42");
    ASSERT_TRUE(acd_agent_login(agent41, queue500));
    std::string rows = login_rows();
    clear_log();
    // The clock moves on an hour so that a period opened anew would show 09:00 and differ from the
    // saved rows.
    at(15, 9, 0);
    EXPECT_TRUE(acd_agent_login(agent41, queue500));
    EXPECT_EQ(agents(queue500), "41 40 42");
    EXPECT_EQ(login_rows(), rows);
    EXPECT_EQ(levels_of("Agent 41"), "");
    // Listed without an open period (a list written by hand): the period
    // opens, the list stays.
    set_queue(queue501, column::agents, "42 41");
    // The return value is true here as well: it says that the agent is in the queue afterwards,
    // not that the list was changed.
    EXPECT_TRUE(acd_agent_login(agent41, queue501));
    EXPECT_EQ(agents(queue501), "42 41");
    EXPECT_EQ(login_rows(), rows + "1 21 09:00 - \n");
}

// A pattern has to match the whole number: "4" refuses 41 while "41" and "4*" admit it. One
// matching pattern of several is enough, and an empty `jump` refuses everybody.
TEST_F(acd_agents, the_jump_patterns_decide_who_may_log_in_and_out)
{
    struct jump_case {
        const char* jump;
        int agent;
        bool allowed;
    } cases[] = {
        {"4*", agent41, true},   {"4*", agent51, false},  {"", agent41, false},
        {"5* 4*", agent41, true}, {"41", agent41, true},   {"4", agent41, false},
        // A run of blanks parts two patterns as one blank does.
        {"5*  4*", agent41, true}, {" 5* ", agent51, true},
    };
    for (const jump_case& c : cases) {
        SCOPED_TRACE(std::string("jump '") + c.jump + "' agent " + std::to_string(c.agent));
        set_queue(queue500, column::jump, c.jump);
        // Agent 42 stays listed throughout, so a login gives "41 42" or "51 42" and the logout
        // must bring back exactly "42".
        set_queue(queue500, column::agents, "42");
        login.clear();
        clear_log();
        std::string name = c.agent == agent41 ? "41" : "51";
        EXPECT_EQ(acd_agent_login(c.agent, queue500), c.allowed);
        EXPECT_EQ(agents(queue500), c.allowed ? name + " 42" : "42");
        EXPECT_EQ(levels_of("Agent " + name + " is not allowed to login 500"), c.allowed ? "" : "8");
        EXPECT_EQ(login_rows().empty(), !c.allowed);
        // The logout is tried even after a refused login. The log line checked below shows that it
        // is then refused by the pattern, not because the agent is missing from the list.
        EXPECT_EQ(acd_agent_logout(c.agent, queue500), c.allowed);
        EXPECT_EQ(agents(queue500), "42");
        EXPECT_EQ(levels_of("Agent " + name + " is not allowed to logout from 500"), c.allowed ? "" : "8");
    }
}

TEST_F(acd_agents, a_queue_without_its_row_or_no_queue_at_all_refuses_everyone)
{
    memory_account(22, "acds", "502");
    // The account's `id` now names row 99 of `acds`, which does not exist. The indexes are rebuilt
    // afterwards because the account was added by hand.
    users.set(22, column::id, "99", false, false);
    rebuild_all_domain_indexes();
    EXPECT_FALSE(acd_agent_login(agent41, 22));
    EXPECT_EQ(levels_of("Agent 41 is not allowed to login 502"), "8");
    // The refused login must not create the missing row as a side effect of reading or writing its
    // cells.
    EXPECT_FALSE(acds.has_row(99));
    // An extension is no queue, whatever its row number names in `acds`.
    EXPECT_FALSE(acd_agent_login(agent41, agent42));
    EXPECT_EQ(levels_of("Agent 41 is not allowed to login 42"), "8");
    EXPECT_FALSE(acd_lists_agent(agent41, agent42));
    EXPECT_EQ(login_rows(), "");
}

// What counts is the number of entries left after the agent's own are taken out, and a repeated
// entry goes as a whole. "41 40 41" leaves one entry: enough for a `minstaff` of 1, too few for 2,
// and then the list stays untouched. An empty `minstaff` lets the last agent go.
TEST_F(acd_agents, a_logout_keeps_minstaff_entries)
{
    struct logout_case {
        const char* minstaff;
        const char* before;
        bool allowed;
        const char* after;
    } cases[] = {
        {"1", "41 40 41", true, "40"},
        {"", "41", true, ""},
        {"2", "41 40 41", false, "41 40 41"},
        {"2", "41 40 42", true, "40 42"},
        // An entry naming no account counts.
        {"1", "41 99x", true, "99x"},
        {"2", "41 99x", false, "41 99x"},
    };
    for (const logout_case& c : cases) {
        SCOPED_TRACE(std::string("minstaff '") + c.minstaff + "' agents '" + c.before + "'");
        set_queue(queue500, column::minstaff, c.minstaff);
        set_queue(queue500, column::agents, c.before);
        login.clear();
        at(15, 9, 0);
        // The list was written by hand, so the period is opened by hand too. An allowed logout
        // closes it at 12:00, a refused one must leave it open.
        record_agent_login(agent41, queue500, "", "login");
        at(15, 12, 0);
        clear_log();
        EXPECT_EQ(acd_agent_logout(agent41, queue500), c.allowed);
        EXPECT_EQ(agents(queue500), c.after);
        EXPECT_EQ(levels_of("Agent 41 is logged out of 500"), c.allowed ? "8" : "");
        std::string refusal = std::string("Agent 41 attempted to to log out from 500, but the minimum number of ") +
                              c.minstaff + " agents in the queue does not allow that";
        EXPECT_EQ(levels_of(refusal), c.allowed ? "" : "5");
        EXPECT_EQ(login_rows(), c.allowed ? "1 20 09:00 12:00 logout\n" : "1 20 09:00 - \n");
    }
}

// A logout that finds nothing to remove returns false and logs its own message, and it must not
// create a period row.
TEST_F(acd_agents, a_logout_of_an_agent_not_listed_writes_nothing)
{
    set_queue(queue500, column::agents, "40 42");
    EXPECT_FALSE(acd_agent_logout(agent41, queue500));
    EXPECT_EQ(levels_of("Agent 41 is not logged out of 500 (was not logged in)"), "8");
    EXPECT_EQ(agents(queue500), "40 42");
    EXPECT_EQ(login_rows(), "");
}

TEST_F(acd_agents, entries_naming_no_account_stay_through_logins)
{
    // "99x" matches no account. Rewriting the list must carry it along in its place, both when 41
    // is put in front and when 42 is taken out.
    set_queue(queue500, column::agents, "99x 42");
    EXPECT_TRUE(acd_agent_login(agent41, queue500));
    EXPECT_EQ(agents(queue500), "41 99x 42");
    EXPECT_TRUE(acd_agent_logout(agent42, queue500));
    EXPECT_EQ(agents(queue500), "41 99x");
    EXPECT_TRUE(acd_lists_agent(agent41, queue500));
    EXPECT_FALSE(acd_lists_agent(agent42, queue500));
}

// The result is true as soon as one queue accepts the change. Agent 41 gets into 500 but not into
// 501, whose pattern is "5*", and the call still returns true; a refusal does not stop the walk
// over the queues.
TEST_F(acd_agents, the_forms_for_every_queue_try_each_queue)
{
    set_queue(queue501, column::jump, "5*");
    EXPECT_FALSE(is_acd_agent(agent41));
    EXPECT_TRUE(acd_agent_login_all(agent41));
    EXPECT_EQ(agents(queue500), "41");
    EXPECT_EQ(agents(queue501), "");
    EXPECT_EQ(levels_of("Agent 41 is not allowed to login 501"), "8");
    EXPECT_TRUE(is_acd_agent(agent41));
    EXPECT_TRUE(acd_agent_login_all(agent51));
    EXPECT_EQ(agents(queue500), "41");
    EXPECT_EQ(agents(queue501), "51");
    EXPECT_TRUE(acd_agent_logout_all(agent41));
    // The second logout changes no queue: 41 is no longer listed in 500, and 501 does not let it
    // log out. So the result is false.
    EXPECT_FALSE(acd_agent_logout_all(agent41));
    EXPECT_FALSE(is_acd_agent(agent41));
    EXPECT_EQ(levels_of("Agent 41 is not logged out of 500 (was not logged in)"), "8");
    // The queues are walked by row id: 500 before 501.
    set_queue(queue501, column::jump, "4*");
    clear_log();
    EXPECT_TRUE(acd_agent_login_all(agent42));
    std::vector<std::string> lines;
    for (const std::string& line : logged())
        if (line.find("Agent 42") != std::string::npos)
            lines.push_back(line);
    // The count is asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Agent 42 is logged into 500");
    EXPECT_EQ(lines[1], "Agent 42 is logged into 501");
}

// Writing the field acts as a command: "TRUE" logs in, whatever its case, and "no" logs out. The
// cell itself stays empty, so the queues' lists remain the one record of who is logged in.
TEST_F(acd_agents, the_agent_login_field_logs_in_and_out_of_every_queue)
{
    set_extension_field(agent41, "agent_login", "TRUE");
    EXPECT_EQ(agents(queue500), "41");
    EXPECT_EQ(agents(queue501), "41");
    set_extension_field(agent41, "agent_login", "no");
    EXPECT_EQ(agents(queue500), "");
    EXPECT_EQ(agents(queue501), "");
    EXPECT_EQ(login_rows(), "1 20 08:00 08:00 logout\n1 21 08:00 08:00 logout\n");
    EXPECT_EQ(cell(extensions, agent41, "agent_login"), "");
}

TEST_F(acd_agents, agents_letting_a_queue_call_ring_are_logged_out)
{
    int call = cobjs.new_row(false);
    // `iu` names the account of the queue that was called, here 500.
    cobjs.set(call, column::iu, "20", false, false);
    // Adds a leg to the call; `ext` holds the row number of the account it rings, not its
    // extension number.
    auto leg = [call](const char* ext) {
        int row = legs.new_row(false);
        legs.set(row, column::ref, str(call, 0), false, false);
        legs.set(row, column::ext, ext, false, false);
        return row;
    };
    int caller = leg("3");
    // The call's `leg` cell marks which of its legs is the caller's. Account 3 is agent 43, who is
    // listed in 500 and would be logged out if that leg were not left out.
    cobjs.set(call, column::leg, str(caller, 0), false, false);
    leg("1");
    // A leg without an account must be passed over without a log line.
    leg("");
    leg("2");
    set_queue(queue500, column::agents, "41 40 43");
    set_queue(queue501, column::agents, "41");
    // "false" turns the automatic logout off. The empty value set further down leaves it on.
    set_queue(queue500, column::logout, "false");
    logout_agents_not_answering(call);
    EXPECT_EQ(agents(queue500), "41 40 43");
    EXPECT_EQ(levels_of("Agent"), "");
    set_queue(queue500, column::logout, "");
    logout_agents_not_answering(call);
    EXPECT_EQ(agents(queue500), "40 43");
    // The logout covers the agent's other queues too, not only the one whose call was left
    // ringing.
    EXPECT_EQ(agents(queue501), "");
    EXPECT_EQ(levels_of("Logout Agent 41 who did not answer the call"), "5");
    // Agent 42 rang but is listed in neither queue, so its logout fails and is logged as a
    // failure.
    EXPECT_EQ(levels_of("Could not logout Agent 42. Check agent group settings"), "5");
    // The caller's leg is not an agent's.
    EXPECT_EQ(levels_of("Agent 43"), "");
}

}  // namespace acd_agents_test
