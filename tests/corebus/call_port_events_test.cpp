// A call port's release reaches the bus as DialogEND once the bus's entries
// are in the call ports' event table.
#include <gtest/gtest.h>

#include "corebus/corebus.h"
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/common/corebus_wiring.h"

namespace call_port_events_test {

// Checks the path from the call ports' global hook table to event texts on the bus. Each test
// empties the queues, clears the hooks it looks at, lets wire_corebus_hooks fill them, and then
// releases a port or calls a hook directly. With corebus_start given a null drain, the texts stay
// queued until take_events drains them on the test's own thread. The hooks are cleared again at
// the end, because the table outlives the test.
TEST(call_port_events, a_released_port_posts_dialog_end_with_its_slot)
{
    bus_reset_queues();
    call_port_events.dialog_end = nullptr;
    wire_corebus_hooks();
    corebus_start(nullptr);
    int slot = allocate_call_port(str("bus-call"), str("tag"));
    ASSERT_GE(slot, 0);
    call_port::release(slot);
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("<sns:DialogEND><Call-ID>" + std::to_string(slot) + "</Call-ID></sns:DialogEND>"),
              std::string::npos)
        << events[0];
    call_port_events.dialog_end = nullptr;
}

// The hook is called directly with literal values and no port is opened, so this covers how the
// arguments become text, not when a leg sends them.
TEST(call_port_events, a_response_to_a_leg_posts_dialog_response_with_its_fields)
{
    bus_reset_queues();
    call_port_events.dialog_response = nullptr;
    wire_corebus_hooks();
    corebus_start(nullptr);
    // The entry was nulled above, so a non-null value can only come from the wiring. The fatal
    // assertion also ends the test before the next line calls through a null pointer.
    ASSERT_NE(call_port_events.dialog_response, nullptr);
    call_port_events.dialog_response(7, 101, 183, str("INVITE"), str("sendonly"), str("<sip:4001@192.0.2.9>"),
                                     str("Session Progress"), true);
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    // These four elements are searched as one string, which fixes their order and adjacency. The
    // later checks look for each value alone and leave its position open.
    EXPECT_NE(events[0].find("<sns:DialogResponse><Call-ID>7</Call-ID><CSeq>101</CSeq><Code>183</Code>"
                             "<Method>INVITE</Method>"),
              std::string::npos)
        << events[0];
    EXPECT_NE(events[0].find("sendonly"), std::string::npos) << events[0];
    // The address is searched without its angle brackets, so the check does not depend on how the
    // event text writes them.
    EXPECT_NE(events[0].find("sip:4001@192.0.2.9"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("Session Progress"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("<HasSdp>true</HasSdp>"), std::string::npos) << events[0];
    call_port_events.dialog_response = nullptr;
}

TEST(call_port_events, every_event_of_a_leg_reaches_the_bus_under_its_name)
{
    bus_reset_queues();
    // This test uses nearly the whole table, so it clears every entry at once instead of a single
    // pointer.
    call_port_events = {};
    wire_corebus_hooks();
    corebus_start(nullptr);
    call_port_event_hooks& e = call_port_events;
    dialog_state_query q;
    q.slot = 4;
    q.sip_id = str("abc@host");
    // The lambdas capture nothing and so convert to plain function pointers. All share one
    // signature, which is why most ignore q: only the GetDialogState row reads it.
    const struct {
        const char* name;
        void (*post)(call_port_event_hooks& e, const dialog_state_query& q);
    } cases[] = {
        {"GetDialogPolicy", [](call_port_event_hooks& e, const dialog_state_query&) {
             e.get_dialog_policy(4, str("<sip:a@b>"), str("<sip:c@d>"), str("udp:127.0.0.1:5060"), str::null);
         }},
        {"GetDialogState", [](call_port_event_hooks& e, const dialog_state_query& q) { e.get_dialog_state(q); }},
        {"DialogHangup", [](call_port_event_hooks& e, const dialog_state_query&) {
             e.dialog_hangup(4, str("bye"), str::null);
         }},
        {"DialogHold", [](call_port_event_hooks& e, const dialog_state_query&) { e.dialog_hold(4, str("sendonly")); }},
        {"DialogRefer", [](call_port_event_hooks& e, const dialog_state_query&) {
             e.dialog_refer(4, str("<sip:x@y>"), str::null, str::null);
         }},
        {"CMC", [](call_port_event_hooks& e, const dialog_state_query&) { e.cmc(4, str("4711")); }},
        {"DialogRec", [](call_port_event_hooks& e, const dialog_state_query&) { e.dialog_rec(4, str("on")); }},
        {"DialogDTMF", [](call_port_event_hooks& e, const dialog_state_query&) { e.dialog_dtmf(4, '5'); }},
        {"DialogEOF", [](call_port_event_hooks& e, const dialog_state_query&) { e.dialog_eof(4, str("hello.wav")); }},
        {"DialogTimoutReport", [](call_port_event_hooks& e, const dialog_state_query&) {
             e.dialog_timeout_report(4, str("a"), str("b"));
         }},
        {"AdminEmail", [](call_port_event_hooks& e, const dialog_state_query&) {
             e.admin_email(str("email_bye_no_media"), str("s"), str("b"), str::null);
         }},
    };
    for (const auto& c : cases) {
        c.post(e, q);
        // Draining inside the loop keeps the rows apart: each must post exactly one text. A row
        // posting none or two ends the whole test here, before events[0] is read.
        std::vector<std::string> events = take_events();
        ASSERT_EQ(events.size(), 1u) << c.name;
        // The closing bracket is part of the pattern, so a longer element name that merely begins
        // with this one does not match.
        EXPECT_NE(events[0].find(std::string("<sns:") + c.name + ">"), std::string::npos) << events[0];
    }
    call_port_events = {};
}

}  // namespace call_port_events_test
