// A call port's release reaches the bus as DialogEND once corebus_start has
// filled the call ports' event table.
#include <gtest/gtest.h>

#include "corebus/corebus.h"
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "tests/corebus/bus_test_util.h"

namespace call_port_events_test {

TEST(call_port_events, a_released_port_posts_dialog_end_with_its_slot)
{
    bus_reset_queues();
    call_port_events.dialog_end = nullptr;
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

TEST(call_port_events, a_response_to_a_leg_posts_dialog_response_with_its_fields)
{
    bus_reset_queues();
    call_port_events.dialog_response = nullptr;
    corebus_start(nullptr);
    ASSERT_NE(call_port_events.dialog_response, nullptr);
    call_port_events.dialog_response(7, 101, 183, str("INVITE"), str("sendonly"), str("<sip:4001@192.0.2.9>"),
                                     str("Session Progress"), true);
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("<sns:DialogResponse><Call-ID>7</Call-ID><CSeq>101</CSeq><Code>183</Code>"
                             "<Method>INVITE</Method>"),
              std::string::npos)
        << events[0];
    EXPECT_NE(events[0].find("sendonly"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("sip:4001@192.0.2.9"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("Session Progress"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("<HasSdp>true</HasSdp>"), std::string::npos) << events[0];
    call_port_events.dialog_response = nullptr;
}

}  // namespace call_port_events_test
