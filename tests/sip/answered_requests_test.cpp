// The response to a non-INVITE request over UDP, kept as its bytes once it is
// on the wire: a repeated request gets the same bytes again, a response to
// the transaction is consumed as the record would have consumed it, a newer
// response replaces it, and it lives as long as the transaction.
#include "sip/answered_requests.h"
#include "tests/sip/transactions_util.h"

// Plays both ends of a SIP exchange over UDP: our side sends responses, and the test reads as the
// peer what reached the wire. Each test first has a response sent, then feeds a request or
// response to message_repetition() and checks whether it was consumed and what the peer got. Kept
// answers live in the global answered_requests, with their Call-IDs indexed in
// answered_request_callids, so the tests look at both the wire and these containers.
class answered_requests_test : public transactions_fixture {
protected:
    // Our response to the peer's REGISTER with that CSeq; the bytes the peer got.
    std::string answer_register(unsigned cseq, int code, const char* reason)
    {
        // Sending and receiving are paired here, so the socket is empty again on return and a
        // later peer_silent() or peer_receive() sees only what a repetition caused.
        send_packet(sip_packet(code, str(reason), peer_request("REGISTER", "kept-call", cseq)));
        return peer_receive();
    }
};

TEST_F(answered_requests_test, a_repeated_request_gets_the_same_bytes_from_a_kept_answer_only)
{
    std::string sent = answer_register(5, 200, "OK");
    ASSERT_EQ(sent.substr(0, 15), "SIP/2.0 200 OK\r");
    EXPECT_EQ(newest("kept-call"), nullptr) << "the whole record went";
    ASSERT_EQ(answered_requests.size(), 1u);
    EXPECT_EQ(answered_requests.begin()->second.lifetime_timer.remaining_seconds(), 32);

    struct row {
        const char* why;
        const char* method;
        unsigned cseq;
        const char* from_tag;
        bool consumed;
    };
    // Each row after the first changes one part of the request, so a match needs method, CSeq
    // number and From tag together; an ACK with the same number is no repeat.
    const row rows[] = {{"repeat", "REGISTER", 5, "peertag", true},
                        {"next_cseq", "REGISTER", 6, "peertag", false},
                        {"other_method", "OPTIONS", 5, "peertag", false},
                        {"other_from_tag", "REGISTER", 5, "othertag", false},
                        {"ack", "ACK", 5, "peertag", false}};
    for (const row& c : rows) {
        sip_packet again = peer_request(c.method, "kept-call", c.cseq);
        again.from.set_tag(str(c.from_tag));
        // The counter is read before each row, so a consumed request must raise it by exactly one.
        int sent_before = sip_transmit;
        EXPECT_EQ(message_repetition(again), c.consumed) << c.why;
        if (c.consumed) {
            EXPECT_EQ(peer_receive(), sent) << c.why;
            EXPECT_EQ(sip_transmit, sent_before + 1) << c.why;
        }
        EXPECT_TRUE(peer_silent()) << c.why;
    }
}

TEST_F(answered_requests_test, responses_to_the_transaction_are_consumed_only_below_180)
{
    answer_register(5, 200, "OK");
    sip_packet request = peer_request("REGISTER", "kept-call", 5);
    // 100 is swallowed because a final answer is already out; 180 and 200 are left to the caller
    // to send.
    for (auto [code, consumed] : {std::pair{100, true}, std::pair{180, false}, std::pair{200, false}}) {
        sip_packet response(code, str("Whatever"), request);
        EXPECT_EQ(message_repetition(response), consumed) << code;
    }
}

TEST_F(answered_requests_test, a_newer_response_replaces_the_kept_one)
{
    answer_register(5, 100, "Trying");
    // The same CSeq means the same transaction, so the 401 takes the place of the 100 and the size
    // stays 1.
    std::string final_answer = answer_register(5, 401, "Unauthorized");
    ASSERT_EQ(final_answer.substr(0, 24), "SIP/2.0 401 Unauthorized");
    EXPECT_EQ(answered_requests.size(), 1u);
    EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(peer_request("REGISTER", "kept-call", 5))));
    EXPECT_EQ(peer_receive(), final_answer);
}

TEST_F(answered_requests_test, the_kept_answer_ends_with_its_lifetime_or_a_reset)
{
    answer_register(5, 200, "OK");
    ASSERT_EQ(answered_requests.size(), 1u);
    // The callback is copied out first, because invoking it erases the entry that holds the timer.
    callback end = answered_requests.begin()->second.lifetime_timer.cb;
    end.invoke();
    EXPECT_TRUE(answered_requests.empty());
    EXPECT_EQ(answered_request_callids.count(str("kept-call")), 0u);
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(peer_request("REGISTER", "kept-call", 5))));
    EXPECT_TRUE(peer_silent());

    answer_register(6, 200, "OK");
    ASSERT_EQ(answered_requests.size(), 1u);
    // Clearing the pending packets must take the kept answers with it.
    pending_packets_clear();
    EXPECT_TRUE(answered_requests.empty());
}

TEST_F(answered_requests_test, invite_responses_and_requests_keep_their_whole_record)
{
    // Even a response keeps its whole record when it belongs to an INVITE.
    send_packet(sip_packet(180, str("Ringing"), peer_request("INVITE", "kept-invite", 1)));
    ASSERT_FALSE(peer_receive().empty());
    EXPECT_NE(newest("kept-invite"), nullptr);
    send_packet(request("OPTIONS", "kept-options"));
    ASSERT_FALSE(peer_receive().empty());
    EXPECT_NE(newest("kept-options"), nullptr);
    EXPECT_TRUE(answered_requests.empty());
}
