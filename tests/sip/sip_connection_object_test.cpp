// The connection object's bookkeeping: every object counted, copies too; the
// idle time only ever raised; the outbound-flow mark and the raise reach only
// a connection that exists.
#include <gtest/gtest.h>

#include "sip/sip_connection.h"

namespace sip_connection_object_test {

// Checks the live-object counter around a scope, then drives one entry of the shared
// sip_connections map through the functions that find it by name. The second test clears that map
// at its end, so its entry does not outlive it.
TEST(sip_connection_object, copies_are_counted_until_destroyed)
{
    // Counts are compared with this starting value, as connections alive elsewhere in the process
    // are counted too.
    int before = sip_connection_object_count();
    {
        sip_connection a{TCP()};
        sip_connection b(a);
        EXPECT_EQ(sip_connection_object_count(), before + 2);
        EXPECT_EQ(a.idle_timeout, 8);
        EXPECT_FALSE(a.tls_active);
        // These temporaries die at the end of their own statements, so they do not disturb the
        // count checked after the scope.
        EXPECT_FALSE(sip_connection(TCP(), sip_transport(sip_transport::tcp)).tls_active);
        EXPECT_TRUE(sip_connection(TCP(), sip_transport(sip_transport::tls)).tls_active);
    }
    EXPECT_EQ(sip_connection_object_count(), before);
}

struct raise_case {
    int raise_to;
    int expected;
};

TEST(sip_connection_object, idle_time_is_raised_never_lowered)
{
    const str name("192.0.2.1:5060");
    sip_connections.try_emplace(name, TCP());
    // From the initial 8, 3608 raises the time; 100 and 3 are lower and change nothing; 7208
    // raises it again.
    const raise_case steps[] = {{3608, 3608}, {100, 3608}, {3, 3608}, {7208, 7208}};
    for (const raise_case& r : steps) {
        // True says that the connection was found, not that its time changed: the steps to 100 and
        // 3 return true as well.
        EXPECT_TRUE(sip_connection_raise_timeout(name, r.raise_to));
        EXPECT_EQ(sip_connections.find(name)->second.idle_timeout, r.expected) << r.raise_to;
    }
    EXPECT_FALSE(sip_connections.find(name)->second.outbound_flow);
    EXPECT_TRUE(sip_connection_set_outbound_flow(name));
    EXPECT_TRUE(sip_connections.find(name)->second.outbound_flow);
    // Port 5061 was never added, so both calls must report failure; the count of 0 after clear()
    // alone would not show that.
    EXPECT_FALSE(sip_connection_raise_timeout(str("192.0.2.1:5061"), 3608));
    EXPECT_FALSE(sip_connection_set_outbound_flow(str("192.0.2.1:5061")));
    sip_connections.clear();
    EXPECT_EQ(sip_connection_count(), 0);
}

}
