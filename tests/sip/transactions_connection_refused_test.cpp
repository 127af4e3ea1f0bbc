// A destination that refuses what we sent it: the record goes on to its next
// destination line.
#include "tests/sip/transactions_util.h"

TEST_F(transactions_fixture, refused_destination_moves_the_request_to_its_next_line)
{
    int closed_port = free_sip_port();
    sip_packet p = request("OPTIONS", "refused-call");
    p.destinations = str_of("udp 127.0.0.1 " + std::to_string(closed_port) + "\r\nudp 127.0.0.1 " +
                            std::to_string(peer_port));
    send_packet(p);
    pending_packet* r = newest("refused-call");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->destination.port, closed_port);
    EXPECT_TRUE(peer_silent());
    on_connection_refused(str("udp"), ip_adr(string_to_ip(str("127.0.0.1")), closed_port));
    EXPECT_TRUE(log_capture_has("Connection refused on udp:127.0.0.1:" + std::to_string(closed_port)));
    EXPECT_EQ(r->destination.port, peer_port);
    std::string sent = peer_receive();
    EXPECT_EQ(sent.substr(0, 8), "OPTIONS ");
    // Nothing was sent to that address over TCP.
    on_connection_refused(str("tcp"), ip_adr(string_to_ip(str("127.0.0.1")), peer_port));
    EXPECT_TRUE(log_capture_has("Could not find packet for connection refused"));
    EXPECT_EQ(r->destination.port, peer_port);
}
