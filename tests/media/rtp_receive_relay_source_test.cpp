// The relay socket of a further media line follows the source of its stream:
// at its first packet, and after a pause of more than 100 ms, never while two
// sources alternate quickly. The socket then sends to the new source.
#include <chrono>
#include <thread>

#include "tests/media/rtp_receive_fixture.h"

using namespace rtp_receive_fixture;

namespace rtp_receive_relay_source_test {

class relay_source : public call_port_test {
protected:
    passthrough_entry entry;
    UDP first = loopback_socket();
    UDP second = loopback_socket();

    void SetUp() override
    {
        call_port_test::SetUp();
        entry.socket = loopback_socket();
    }
    // Where the relay socket sends now: the socket that gets its datagram.
    std::string reached()
    {
        EXPECT_TRUE(entry.socket.send(str("probe")));
        for (UDP* u : {&first, &second}) {
            pollfd p = {u->fd(), POLLIN, 0};
            if (poll(&p, 1, 2000) == 1) {
                str got;
                ip_adr from;
                u->receive(got, from);
                return u == &first ? "first" : "second";
            }
        }
        return "none";
    }
};

TEST_F(relay_source, first_packet_sets_the_destination_and_alternating_sources_keep_it)
{
    call_port::check_passthrough_source(entry, address_of(first), str(), rtimestamp::now());
    EXPECT_EQ(entry.remote, address_of(first));
    EXPECT_EQ(reached(), "first");
    EXPECT_TRUE(log_capture_has("Passthrough: Changing destination"));
    rtimestamp start = rtimestamp::now();
    for (int i = 0; i < 5; i++) {
        call_port::check_passthrough_source(entry, address_of(second), str(), rtimestamp::now());
        call_port::check_passthrough_source(entry, address_of(first), str(), rtimestamp::now());
    }
    // The case needs packets less than 100 ms apart; a machine that stalled
    // longer than that in the loop has not shown it.
    if (rtimestamp::now().ms_since(start) >= 90)
        GTEST_SKIP() << "the alternating packets were not quick enough";
    EXPECT_EQ(entry.remote, address_of(first));
    EXPECT_EQ(reached(), "first");
}

TEST_F(relay_source, new_source_after_a_pause_is_followed)
{
    call_port::check_passthrough_source(entry, address_of(first), str(), rtimestamp::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    call_port::check_passthrough_source(entry, address_of(second), str(), rtimestamp::now());
    EXPECT_EQ(entry.remote, address_of(second));
    EXPECT_EQ(reached(), "second");
}

}
