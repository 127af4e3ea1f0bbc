// Commands that name a leg which ended while they waited in the queue: the
// slot may hold the next call by then, and the name of the ended leg must
// reach nothing of it (no BYE, no re-INVITE, no timer, no link); the new
// call's own name works, and the events of each call carry its own name.
#include "corebus/corebus.h"
#include "media/call_port_names.h"
#include "media/port_media.h"
#include "tests/corebus/dialog_command_fixture.h"
#include "tests/common/corebus_wiring.h"

namespace stale_port_names_test {

class stale_port_names : public dialog_command_test {
protected:
    void SetUp() override
    {
        dialog_command_test::SetUp();
        wire_corebus_hooks();
        corebus_start(nullptr);
        set_log_category(0, true);
    }
    void TearDown() override
    {
        dialog_command_test::TearDown();
        call_port_events = {};
    }
    // Ends the leg and gives its slot to a new answered leg.
    int next_call_in(int slot, const char* call_id)
    {
        call_port::release(slot);
        call_port_cursor = slot;
        int again = dialog_leg(call_id);
        callee->drain();
        take_events();
        return again;
    }
    static std::string named(int name) { return field("CallID", std::to_string(name)); }
};

TEST_F(stale_port_names, a_command_naming_the_ended_call_leaves_the_next_call_in_its_slot_alone)
{
    int slot = dialog_leg("stale-first");
    int old_name = call_port_name(slot);
    ASSERT_EQ(next_call_in(slot, "stale-second"), slot);
    int new_name = call_port_name(slot);
    ASSERT_NE(new_name, old_name);
    call_port& now = call_ports[slot];
    bridge_to_answered_partner(slot);
    const std::string from_before = text_of(now.local_party.print());
    const std::set<int> destinations = now.rtp_destinations;

    const struct {
        const char* command;
        std::string fields;
    } cases[] = {
        {"SetDialogState", named(old_name) + field("StateCode", "486")},
        {"SetDialogState", named(old_name) + field("StateCode", "200")},
        {"SendReinvite", named(old_name)},
        {"SetDialogTimeout", named(old_name) + field("Arg1", "t") + field("Expires", "0")},
        {"SetDialogCID", named(old_name) + field("From", "<sip:9@x.example>") + field("To", "<sip:8@x.example>")},
        {"SetListener", named(new_name) + field("Add", std::to_string(old_name))},
        {"ConnectCalls", named(old_name) + named(new_name)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.fields);
        run_command(c.command, c.fields);
        EXPECT_TRUE(callee->drain().empty());
        EXPECT_FALSE(now.hung_up);
        EXPECT_FALSE(call_port::is_free(now));
        EXPECT_TRUE(now.dialog_timers.empty());
        EXPECT_TRUE(now.listeners.empty());
        EXPECT_EQ(now.rtp_destinations, destinations);
        EXPECT_EQ(text_of(now.local_party.print()), from_before);
        EXPECT_TRUE(take_events().empty());
    }
    // The unknown-port line names the reference as the command gave it; the
    // bridge naming the ended leg is refused whole.
    EXPECT_TRUE(log_capture_has("Not setting dialog state of non-existing call port (call-id=" +
                                std::to_string(old_name) + ")"));
    EXPECT_TRUE(log_capture_has("Connect calls: Call " + std::to_string(old_name) + " already disconnected"));

    // The call's own name reaches it, and its events carry that name.
    run_command("SendReinvite", named(new_name));
    EXPECT_FALSE(callee->receive_method("INVITE").empty());
    run_command("SetDialogTimeout", named(new_name) + field("Arg1", "t") + field("Arg2", "a") + field("Expires", "0"));
    fire_until_gone(slot, "t");
    EXPECT_EQ(timeout_reports(), std::vector<std::string>{report_of(new_name, "t", "a")});
    call_port::release(slot);
    std::vector<std::string> events = take_events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("<sns:DialogEND><Call-ID>" + std::to_string(new_name) + "</Call-ID>"),
              std::string::npos)
        << events.back();
}

TEST_F(stale_port_names, no_link_is_made_to_a_leg_that_ended)
{
    int kept = dialog_leg("links-kept");
    int ended = dialog_leg("links-ended");
    int ended_name = call_port_name(ended);
    call_port::release(ended);
    take_events();
    // The slot is free and not yet taken again: a link to it would reach its
    // next call, which nothing would undo.
    run_command("SetListener", leg(kept) + field("Add", std::to_string(ended_name)));
    run_command("ChangeRTPDest", leg(kept) + field("Add", std::to_string(ended_name)));
    EXPECT_TRUE(call_ports[kept].listeners.empty());
    EXPECT_TRUE(call_ports[kept].rtp_destinations.empty());

    call_port_cursor = ended;
    int next = dialog_leg("links-next");
    ASSERT_EQ(next, ended);
    run_command("ChangeRTPDest", leg(kept) + field("Add", std::to_string(ended_name)));
    EXPECT_TRUE(call_ports[kept].rtp_destinations.empty());
    EXPECT_EQ(call_port::find_channel(call_ports[next], kept, channel_destination), -1);
    run_command("ChangeRTPDest", leg(kept) + field("Add", std::to_string(call_port_name(next))));
    run_command("SetListener", leg(kept) + field("Add", std::to_string(call_port_name(next))));
    EXPECT_EQ(call_ports[kept].rtp_destinations, std::set<int>{next});
    EXPECT_EQ(call_ports[kept].listeners, std::set<int>{next});
}

TEST_F(stale_port_names, start_dialog_names_a_reused_slot_anew_and_takes_no_ended_partner)
{
    int slot = dialog_leg("sd-ended");
    int ended_name = call_port_name(slot);
    call_port::release(slot);
    take_events();
    call_port_cursor = slot;
    run_command("StartDialog", field("CallID", "sd-reused"));
    int reused_name = slot + call_port_slots;
    EXPECT_EQ(take_event_elements("sns:UpdateCID"),
              std::vector<std::string>{"<sns:UpdateCID><Old>sd-reused</Old><New>" + std::to_string(reused_name) +
                                       "</New></sns:UpdateCID>"});
    const struct {
        const char* call_id;
        int other_side;
        int peer;
    } rows[] = {
        {"sd-partner-ended", ended_name, -1},
        {"sd-partner-now", reused_name, slot},
    };
    for (const auto& r : rows) {
        run_command("StartDialog", field("CallID", r.call_id) + field("OtherSide", std::to_string(r.other_side)));
        int started = find_call_port_index(str(r.call_id));
        ASSERT_GE(started, 0) << r.call_id;
        EXPECT_EQ(call_ports[started].peer, r.peer) << r.call_id;
    }
}

} // namespace stale_port_names_test
