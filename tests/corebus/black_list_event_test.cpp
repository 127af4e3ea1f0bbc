// The access list's BlackListAdr reaches the bus once the bus's entries
// pointed net's hook at the builder.
#include <gtest/gtest.h>

#include "corebus/corebus.h"
#include "net/black_list_hooks.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/common/corebus_wiring.h"

namespace {

TEST(black_list_event, the_access_list_hook_posts_the_event_after_start)
{
    bus_reset_queues();
    black_list_adr_hook = nullptr;
    event_black_list_adr("192.0.2.7", true, "x");
    EXPECT_TRUE(take_events().empty());
    wire_corebus_hooks();
    corebus_start(nullptr);
    event_black_list_adr("192.0.2.7", false, "bad <password>");
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("<sns:BlackListAdr><Adr>192.0.2.7</Adr><State>false</State>"
                             "<Reason>bad &lt;password&gt;</Reason></sns:BlackListAdr>"),
              std::string::npos);
    black_list_adr_hook = nullptr;
}

}  // namespace
