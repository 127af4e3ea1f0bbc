// The marks of newly opened media sockets: every marked port slot comes out
// of one take, once, in slot order, whatever word of the marks it falls in
// (the first and last slot of a word, the table's last); the shared mark
// comes with them, a port outside the table is not marked, and a take after
// nothing was marked says so.
#include <gtest/gtest.h>

#include <vector>

#include "media/call_port.h"
#include "media/rtp_socket_changes.h"

namespace rtp_socket_changes_test {

struct marks_case {
    std::vector<int> slots;
    bool shared;
};

const marks_case marks_cases[] = {
    {{0}, false},
    {{63, 64}, false},
    {{1, 62, 65, 127, 128, 300}, true},
    {{call_port_slots - 1}, false},
    {{}, true},
};

TEST(rtp_socket_changes, every_marked_slot_comes_out_once_in_order)
{
    std::vector<int> taken;
    bool shared = false;
    rtp_socket_changes_take(taken, shared);
    for (const marks_case& c : marks_cases) {
        // Marked twice, and in reverse order: one entry each, in slot order.
        for (int pass = 0; pass < 2; pass++)
            for (auto slot = c.slots.rbegin(); slot != c.slots.rend(); ++slot)
                rtp_sockets_opened(call_ports[*slot]);
        if (c.shared)
            rtp_shared_sockets_opened();
        call_port outside;
        rtp_sockets_opened(outside);
        ASSERT_TRUE(rtp_socket_changes_take(taken, shared));
        EXPECT_EQ(taken, c.slots);
        EXPECT_EQ(shared, c.shared);
        EXPECT_FALSE(rtp_socket_changes_take(taken, shared));
        EXPECT_TRUE(taken.empty());
        EXPECT_FALSE(shared);
    }
}

} // namespace rtp_socket_changes_test
