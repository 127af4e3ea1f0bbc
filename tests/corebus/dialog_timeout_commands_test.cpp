// SetDialogTimeout and ClearDialogTimeout: named timers of a leg on the SIP
// worker that report DialogTimoutReport with their two arguments; the leg
// named by slot number or SIP Call-ID; timers gone with their port.
#include "corebus/corebus.h"
#include "tests/corebus/dialog_command_fixture.h"
#include "tests/common/corebus_wiring.h"

namespace dialog_timeout_commands_test {

// Sets named timers on a leg by command and reads the reports they post. A timer sits in
// dialog_timers of its port under the name from Arg1, and the tests run the worker themselves
// through the fire_ helpers, so a report appears only after such a call. timeout_reports takes the
// reports it returns, so a second call shows just the newer ones. Where a slot number matters,
// call_port_cursor is set before the leg is opened.
class dialog_timeouts : public dialog_command_test {
protected:
    // "-" leaves the Expires element out, which cancels the name; "0" sends it and means due at
    // once.
    static void set_timer(int slot, const std::string& name, const std::string& arg, const std::string& expires)
    {
        run_command("SetDialogTimeout", leg(slot) + field("Arg1", name) + field("Arg2", arg) +
                                            (expires == "-" ? "" : field("Expires", expires)));
    }
};

TEST_F(dialog_timeouts, a_timer_reports_its_arguments_once_after_its_time)
{
    int slot = dialog_leg("timer-leg");
    // The clock is read on both sides of the command, so the due time can be checked without a
    // guessed tolerance: it lies 1500 ms, or 1500000000 ns, after a moment between the two.
    rtimestamp before = rtimestamp::now();
    set_timer(slot, "noanswer", "x&amp;y", "1500");
    rtimestamp after = rtimestamp::now();
    auto it = call_ports[slot].dialog_timers.find(str("noanswer"));
    ASSERT_NE(it, call_ports[slot].dialog_timers.end());
    // An ASSERT, because position is followed on the next line and refers to an entry in the timer
    // queue only while the timer is armed.
    ASSERT_TRUE(timer_is_armed(it->second));
    int64_t due = it->second.position->first.ns;
    EXPECT_GE(due, before.ns + 1500000000LL);
    EXPECT_LE(due, after.ns + 1500000000LL);
    EXPECT_TRUE(timeout_reports().empty());

    fire_until_gone(slot, "noanswer");
    EXPECT_EQ(timeout_reports(), std::vector<std::string>{report_of(slot, "noanswer", "x&amp;y")});
    // A further run shows that the timer does not repeat.
    fire_everything();
    EXPECT_TRUE(timeout_reports().empty());
}

TEST_F(dialog_timeouts, expires_zero_fires_on_the_next_run_of_the_worker)
{
    int slot = dialog_leg("timer-now");
    set_timer(slot, "now", "0", "0");
    // Even with 0 the command itself reports nothing; the report waits for the worker.
    EXPECT_TRUE(timeout_reports().empty());
    fire_due();
    EXPECT_EQ(timeout_reports(), std::vector<std::string>{report_of(slot, "now", "0")});
}

TEST_F(dialog_timeouts, names_run_side_by_side_and_a_name_set_again_is_replaced)
{
    int slot = dialog_leg("timer-two");
    set_timer(slot, "late", "L", "2000");
    set_timer(slot, "early", "first", "1000");
    set_timer(slot, "early", "E", "1000");
    // Two entries, not three: the second "early" took the place of the first, whose argument must
    // not be reported. The order below follows the due times, 1000 before 2000, although "late"
    // was set first.
    EXPECT_EQ(call_ports[slot].dialog_timers.size(), 2u);
    fire_until_gone(slot, "late");
    EXPECT_EQ(timeout_reports(), (std::vector<std::string>{report_of(slot, "early", "E"), report_of(slot, "late", "L")}));
}

TEST_F(dialog_timeouts, without_expires_only_that_name_is_cancelled)
{
    int slot = dialog_leg("timer-cancel");
    set_timer(slot, "a", "A", "1000");
    set_timer(slot, "b", "B", "1000");
    set_timer(slot, "a", "ignored", "-");
    // Cancelling a name that was never set must neither fail nor lead to a report.
    set_timer(slot, "never-set", "", "-");
    EXPECT_EQ(call_ports[slot].dialog_timers.count(str("a")), 0u);
    fire_everything();
    EXPECT_EQ(timeout_reports(), std::vector<std::string>{report_of(slot, "b", "B")});
}

TEST_F(dialog_timeouts, clear_dialog_timeout_cancels_every_timer_of_the_port_only)
{
    int slot = dialog_leg("timer-clear");
    int other = dialog_leg("timer-other");
    set_timer(slot, "a", "A", "1000");
    set_timer(slot, "b", "B", "1000");
    // The same name on another port is a separate timer and has to survive the clearing.
    set_timer(other, "a", "O", "1000");
    run_command("ClearDialogTimeout", leg(slot));
    EXPECT_TRUE(call_ports[slot].dialog_timers.empty());
    fire_everything();
    EXPECT_EQ(timeout_reports(), std::vector<std::string>{report_of(other, "a", "O")});
}

TEST_F(dialog_timeouts, a_released_port_reports_none_of_its_timers)
{
    int slot = dialog_leg("timer-released");
    // Already due when the port is released, so it would report on the next run if the release
    // left it armed.
    set_timer(slot, "a", "A", "0");
    set_timer(slot, "b", "B", "1000");
    ASSERT_EQ(call_ports[slot].dialog_timers.size(), 2u);
    call_port::release(slot);
    // Makes the next leg take the same slot, where a leftover timer would be reported as the new
    // call's.
    call_port_cursor = slot;
    // The slot taken again by another call keeps nothing of the old one.
    int again = dialog_leg("timer-reused");
    ASSERT_EQ(again, slot);
    EXPECT_TRUE(call_ports[again].dialog_timers.empty());
    fire_everything();
    EXPECT_TRUE(timeout_reports().empty());
}

struct leg_reference_row {
    const char* why;
    const char* call_id;    // the CallID text
    int slot;               // the port that gets the timer, -1 for none
};

TEST_F(dialog_timeouts, the_leg_is_named_by_slot_number_or_sip_call_id)
{
    const leg_reference_row rows[] = {
        {"a number is the slot itself", "17", 17},
        {"blanks around the number", " 17 ", 17},
        {"the SIP Call-ID of a leg", "leg-17", 17},
        {"a SIP Call-ID of digits cannot be named: 42 is the free slot 42", "42", -1},
        {"a slot number of a free port", "100", -1},
        {"beyond the table", "512", -1},
        {"negative", "-1", -1},
        {"an unknown Call-ID", "nobody@x", -1},
        {"empty", "", -1},
    };
    // The leg with Call-ID "42" is placed in slot 3 on purpose: if the text were looked up as a
    // Call-ID, the timer would appear there.
    call_port_cursor = 3;
    ASSERT_EQ(dialog_leg("42"), 3);
    call_port_cursor = 17;
    ASSERT_EQ(dialog_leg("leg-17"), 17);
    for (const leg_reference_row& r : rows) {
        SCOPED_TRACE(r.why);
        run_command("SetDialogTimeout", field("CallID", r.call_id) + field("Arg1", "t") + field("Expires", "0"));
        for (int i = 0; i < call_port_slots; i++) {
            // The whole table is checked, so a timer on a wrong port fails the row as much as a
            // missing one.
            EXPECT_EQ(call_ports[i].dialog_timers.size(), i == r.slot ? 1u : 0u) << "slot " << i;
            // Three rows reach slot 17 with the same name, so each must start from an empty map.
            // The last check shows that dropping the entries also stops their timers.
            call_ports[i].dialog_timers.clear();
        }
    }
    fire_everything();
    EXPECT_TRUE(timeout_reports().empty());
}

TEST_F(dialog_timeouts, the_bus_start_fills_the_report_entry)
{
    // Emptied first, so that the start and not the fixture must have filled it.
    call_port_events.dialog_timeout_report = nullptr;
    wire_corebus_hooks();
    corebus_start(nullptr);
    EXPECT_EQ(call_port_events.dialog_timeout_report, &event_dialog_timeout_report);
    int slot = dialog_leg("timer-started");
    set_timer(slot, "s", "S", "0");
    fire_due();
    EXPECT_EQ(timeout_reports(), std::vector<std::string>{report_of(slot, "s", "S")});
}

}  // namespace dialog_timeout_commands_test
