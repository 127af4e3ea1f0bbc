// Repeated requests answered from the stored response, a newer response
// replacing the stored one, requests that cannot be sent, and the packet
// numbers that log lines show.
#include "tests/sip/transactions_util.h"

// The tests drive a stored response through its life: a response to the peer's INVITE goes out
// through send_packet, which files a record under the Call-ID. A later copy of the INVITE is
// handed to message_repetition, whose result says whether the message was dealt with there (true)
// or goes on to the router (false). What the peer socket receives and how far sip_transmit rises
// show whether anything was really sent. The remaining tests give send_packet requests it must
// drop and check the number that a log line prints.
class transactions_repetition : public transactions_fixture {
protected:
    // Our response to the peer's INVITE, whose top Via names the transport.
    pending_packet& answer_invite(const char* via_transport, int code, const char* reason)
    {
        // CSeq 21 is what ties the calls together: a repeat must carry the same Call-ID and CSeq
        // to be matched with this response.
        sip_packet invite = peer_request("INVITE", "rep-call", 21);
        invite.vias[0] = str_of(std::string("SIP/2.0/") + via_transport + " 127.0.0.1:" + std::to_string(peer_port) +
                                ";branch=z9hG4bK-peer");
        send_packet(sip_packet(code, str(reason), invite));
        pending_packet* r = newest("rep-call");
        EXPECT_NE(r, nullptr);
        return *r;
    }
};

TEST_F(transactions_repetition, repeated_invite_gets_the_stored_response_once_it_is_no_longer_repeated)
{
    answer_invite("UDP", 200, "OK");
    ASSERT_EQ(peer_receive().substr(0, 15), "SIP/2.0 200 OK\r");
    // Still retransmitting: the repetition goes on to the router.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(peer_request("INVITE", "rep-call", 21))));
    EXPECT_TRUE(peer_silent());
    sip_packet ack = peer_request("ACK", "rep-call", 21);
    // The ACK returns false because the router needs it too, yet the same call moves the record
    // from the pending to the finished ones.
    EXPECT_FALSE(message_repetition(ack));
    // Acknowledged: nothing is repeated any more, the record is a finished one.
    ASSERT_EQ(newest("rep-call"), nullptr);
    ASSERT_NE(newest_finished("rep-call"), nullptr);
    int sent_before = sip_transmit;
    sip_packet again = peer_request("INVITE", "rep-call", 21);
    EXPECT_TRUE(message_repetition(again));
    EXPECT_EQ(peer_receive().substr(0, 15), "SIP/2.0 200 OK\r");
    EXPECT_EQ(sip_transmit, sent_before + 1);
    // Another CSeq is a new request.
    sip_packet next = peer_request("INVITE", "rep-call", 22);
    EXPECT_FALSE(message_repetition(next));
}

TEST_F(transactions_repetition, repeated_invite_over_a_stream_is_dropped_without_an_answer)
{
    pending_packet& r = answer_invite("TCP", 200, "OK");
    // No connection to the peer: a response never opens one.
    EXPECT_EQ(logged_starting("Response to 127.0.0.1:" + std::to_string(peer_port) +
                              " must be sent over existing connection")
                  .size(),
              1u);
    EXPECT_FALSE(armed(r.retransmit_timer));
    int sent_before = sip_transmit;
    sip_packet again = peer_request("INVITE", "rep-call", 21);
    // peer_request marks its packets as UDP, so the transport is changed here to make the repeat
    // look like one from a stream.
    again.transport = sip_transport(sip_transport::tcp);
    EXPECT_TRUE(message_repetition(again));
    // The peer's socket is UDP only and would not show a send over TCP, so the counter is checked
    // as well.
    EXPECT_EQ(sip_transmit, sent_before);
    EXPECT_TRUE(peer_silent());
}

TEST_F(transactions_repetition, newer_response_of_a_transaction_replaces_the_stored_one)
{
    answer_invite("UDP", 180, "Ringing");
    answer_invite("UDP", 200, "OK");
    std::vector<int> codes;
    auto range = pending_packet_callids.equal_range(transaction_call_id(str("rep-call")));
    // A Call-ID entry whose number no longer finds a record is skipped, so the codes come from
    // live records only.
    for (auto it = range.first; it != range.second; ++it)
        if (pending_packet* r = pending_packet_find(it->second))
            codes.push_back(r->message.code);
    EXPECT_EQ(codes, std::vector<int>{200});
    EXPECT_EQ(pending_packets.size(), 1u);
}

TEST_F(transactions_repetition, request_without_to_from_or_call_id_is_dropped_with_its_line)
{
    struct row {
        const char* missing;
        const char* line;
    };
    // The Call-ID row expects a line ending in a space, since the ID printed there is empty.
    for (row c : {row{"From", "send_packet: From missing rep-missing"},
                  row{"To", "send_packet: To missing rep-missing"}, row{"Call-ID", "send_packet: Call-ID missing "}}) {
        sip_packet p = request("MESSAGE", "rep-missing");
        if (std::string(c.missing) == "From")
            p.from = name_addr();
        else if (std::string(c.missing) == "To")
            p.to = name_addr();
        else
            p.call_id = str();
        log_capture_start();
        send_packet(p);
        EXPECT_TRUE(log_capture_has(c.line)) << c.missing;
        EXPECT_TRUE(pending_packets.empty()) << c.missing;
        EXPECT_TRUE(peer_silent()) << c.missing;
    }
}

TEST_F(transactions_repetition, log_lines_show_the_packet_number_negated)
{
    send_packet(request("OPTIONS", "rep-number"));
    int number = 0;
    ASSERT_NE(newest("rep-number", &number), nullptr);
    EXPECT_LT(number, 0);
    // The record must be gone before resend_packet is called, as only a failed lookup writes the
    // line. A record numbered -12, for example, would be logged as 12.
    pending_packet_erase(number, str("rep-number"));
    resend_packet(number);
    EXPECT_TRUE(log_capture_has("resend_packet: Could not find packet with number " + std::to_string(-number)));
}
