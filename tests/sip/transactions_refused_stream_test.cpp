// A stream destination that refuses us (its TCP or TLS connection failed):
// the request goes on to its next line, a UDP one, on a UDP socket of ours,
// not into the dead connection whose name the record carried.
#include "tests/sip/transactions_util.h"

#include "sip/sip_connection.h"

TEST_F(transactions_fixture, refused_stream_destination_sends_the_next_line_over_udp)
{
    for (const char* transport : {"tcp", "tls"}) {
        SCOPED_TRACE(transport);
        // Nothing listens there; the connection stays in the map as its
        // reader would leave it until the refusal is handled.
        int closed_port = free_sip_port();
        sip_packet p = request("OPTIONS", "refused-stream-call");
        p.destinations = str_of(std::string(transport) + " 127.0.0.1 " + std::to_string(closed_port) +
                                "\r\nudp 127.0.0.1 " + std::to_string(peer_port));
        send_packet(p);
        pending_packet* r = newest("refused-stream-call");
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->destination.port, closed_port);
        ASSERT_EQ(sip_connections.count(r->socket), 1u);
        on_connection_refused(str(transport), ip_adr(string_to_ip(str("127.0.0.1")), closed_port));
        EXPECT_EQ(r->destination.port, peer_port);
        std::string sent = peer_receive();
        EXPECT_EQ(sent.substr(0, 8), "OPTIONS ");
        EXPECT_NE(sent.find("Via: SIP/2.0/UDP "), std::string::npos);
        sip_connections.clear();
        forget_records();
    }
}
