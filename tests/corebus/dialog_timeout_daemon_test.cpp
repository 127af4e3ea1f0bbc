// Named timers of a leg on the running daemon: SetDialogTimeout with
// Expires in milliseconds makes the core report DialogTimoutReport with the
// timer's Arg1 and Arg2 once it ran out; setting a name again moves its
// timer, and the same name without Expires cancels it.
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace dialog_timeout_daemon_test {

class dialog_timeout_daemon : public media_commands_daemon_test {
protected:
    void set_timer(const std::string& slot, const std::string& name, const std::string& arg,
                   const std::string& expires)
    {
        bus.send_command("<sns:SetDialogTimeout>" + leg(slot) + "<Arg1>" + name + "</Arg1><Arg2>" + arg + "</Arg2>" +
                         (expires.empty() ? "" : "<Expires>" + expires + "</Expires>") + "</sns:SetDialogTimeout>");
    }
};

TEST_F(dialog_timeout_daemon, timers_report_their_arguments_and_can_be_moved_or_cancelled)
{
    media_callee& callee = add_callee("tests/corebus/scenarios/media_bridge_uas.xml", "callee");
    std::string slot = call("timed", callee);
    ASSERT_FALSE(slot.empty()) << log_text() << callee.messages();

    set_timer(slot, "moved", "early", "1000");
    set_timer(slot, "plain", "x&amp;y", "1500");
    set_timer(slot, "moved", "late", "2500");
    set_timer(slot, "cancelled", "never", "1000");
    set_timer(slot, "cancelled", "", "");

    const std::string report = "<sns:DialogTimoutReport><Call-ID>" + slot + "</Call-ID>";
    ASSERT_NE(bus.wait_for(report + "<Arg1>moved</Arg1>", 10), "") << log_text();
    // Long enough for a cancelled or second report to come as well.
    bus.read_for(1000);
    std::vector<std::string> reports = bus.lines_with(report);
    ASSERT_EQ(reports.size(), 2u) << log_text();
    EXPECT_NE(reports[0].find("<Arg1>plain</Arg1><Arg2>x&amp;y</Arg2>"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("<Arg1>moved</Arg1><Arg2>late</Arg2>"), std::string::npos) << reports[1];
}

}
