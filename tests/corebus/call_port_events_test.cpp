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

}  // namespace call_port_events_test
