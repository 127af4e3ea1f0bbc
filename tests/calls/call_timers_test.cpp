// A dialog timer of a leg ran out: the call script of the call's type gets
// its two arguments (the external-call script also the leg), the charging
// timer "tocrg" is the call model's own, and types without a timer method
// drop it.
#include <gtest/gtest.h>

#include "leg_events_fixture.h"

namespace call_timers_test {

struct timer_case {
    const char* type;
    const char* arg1;
    const char* script;     // the method that runs, or "" for none
};

class call_timers : public leg_events_test {};

TEST_F(call_timers, table_of_timer_reports)
{
    const timer_case cases[] = {
        {"attendant", "ring", "attendant::on_timeout"}, {"mailbox", "mailbox", "mailbox::on_timeout"},
        {"extcall", "noanswer", "extcall::on_timeout"}, {"caller", "x", "caller::on_timeout"},
        {"conference", "x", ""}, {"srvflag", "x", ""}, {"starcode", "x", ""}, {"", "x", ""},
        {"attendant", "tocrg", ""}, {"extcall", "tocrg", ""},
    };
    for (const timer_case& c : cases) {
        make_primary_call(c.type, "connected");
        take_queued();
        recorded_calls();
        timer("1", c.arg1, "b");
        std::vector<std::string> called = recorded_calls();
        std::vector<std::string> scripts;
        for (const std::string& name : called)
            if (name.find("::") != std::string::npos)
                scripts.push_back(name);
        EXPECT_EQ(joined(scripts), *c.script ? joined({c.script}) : "") << c.type << " " << c.arg1;
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(call_timers, a_report_for_a_leg_that_is_gone_is_logged)
{
    forget_log();
    timer("77", "tocrg");
    EXPECT_EQ(lines_equal("Timeout: Call 77 not found"), 1);
}

}  // namespace call_timers_test
