// Records whose transaction ended live on in their compact form: a repeated
// request gets the byte-identical final answer again, a repeated final INVITE
// response the ACK, a late response to our request is matched as before; the
// record is listed, replaced by a newer response, and ends when the whole
// record would have. A request that may still go out again stays whole.
#include <set>

#include "tests/sip/transactions_util.h"

// Records have two forms here: whole ones in pending_packets and compact ones in finished_packets.
// The tests send our packets with send_packet, hand the peer's to message_repetition, and compare
// its result, true when the message was consumed and does not go on to the router, with what the
// peer received. A pointer from newest() holds only until its record finishes, so the tests copy
// the message first where they need it later.
class transactions_finished : public transactions_fixture {
protected:
    // Our response to the peer's REGISTER with that CSeq; the bytes the peer got.
    std::string answer_register(unsigned cseq, int code, const char* reason)
    {
        // The request does not pass through message_repetition here; sending an answer built from
        // it is enough to make the record that a repeat has to find.
        sip_packet request = peer_request("REGISTER", "kept-call", cseq);
        sip_packet answer(code, str(reason), request);
        answer.to.set_tag(str("ourtotag"));
        if (code == 401)
            answer.add_header(str("WWW-Authenticate"), str("Digest realm=\"localhost\", nonce=\"0a1b2c3d\""));
        if (code == 200)
            answer.add_header(str("Contact"), str("<sip:41@127.0.0.1:5070>;expires=60"));
        send_packet(answer);
        return peer_receive();
    }
    // sip_transmit as it was before the last repeat(), so a test can check how many sends that
    // repeat caused.
    int sent_before = 0;
    // The request again: consumed or not, and what reached the peer.
    std::string repeat(sip_packet again, bool& consumed)
    {
        sent_before = sip_transmit;
        consumed = message_repetition(again);
        return peer_receive(consumed ? 3000 : 0);
    }

    const char* call = "body-call";
    const std::string body = "<dialog-info version=\"7\"/>";

    // Our NOTIFY with a body, as the peer received it.
    std::string send_notify(bool credentials, bool second_line)
    {
        sip_packet notify = request("NOTIFY", call);
        notify.content_type = str("application/dialog-info+xml");
        notify.add_header(str("Event"), str("dialog"));
        notify.bodies.push_back(str_of(body));
        // Credentials let the request go out once more after a challenge, which is one of the two
        // reasons a record stays whole after a final response.
        if (credentials) {
            notify.auth_user = str("alice");
            notify.auth_pass = str("secret-password");
        }
        // The second line is there to be left over: the peer is reached on the first, and a
        // request with a destination still to try may go again.
        if (second_line)
            notify.destinations = str_of("udp 127.0.0.1 " + std::to_string(peer_port) + "\nudp 127.0.0.1 " +
                                         std::to_string(free_sip_port()));
        send_packet(notify);
        return peer_receive();
    }
    // Takes the request packet and not its record, because the record may already be gone when a
    // late or repeated response is built.
    static sip_packet answer(const sip_packet& request, int code)
    {
        sip_packet response(code, str("Whatever"), request);
        response.peer = ip_adr(string_to_ip(str("127.0.0.1")), 5060);   // where the request went
        response.transport = sip_transport(sip_transport::udp);
        if (code == 407)
            response.add_header(str("Proxy-Authenticate"), str("Digest realm=\"test\", nonce=\"n0nce\""));
        return response;
    }
};

TEST_F(transactions_finished, a_repeated_register_gets_the_same_bytes_of_the_401_and_the_200)
{
    struct answer_row {
        int code;
        const char* reason;
        unsigned cseq;
    };
    for (answer_row a : {answer_row{401, "Unauthorized", 1}, answer_row{200, "OK", 2}}) {
        SCOPED_TRACE(a.code);
        std::string sent = answer_register(a.cseq, a.code, a.reason);
        ASSERT_EQ(sent.substr(0, 11), "SIP/2.0 " + std::to_string(a.code));
        EXPECT_EQ(newest("kept-call"), nullptr) << "the whole record went";
        const finished_packet* f = newest_finished("kept-call");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(text_of(finished_packet_part(*f, fp_bytes)), sent);

        struct row {
            const char* why;
            const char* method;
            unsigned cseq;
            const char* from_tag;
            bool consumed;
        };
        // A repeat must agree in method, CSeq and From tag; the last four rows each break one of
        // them. CSeq plus 10 gives 11 and 12, clear of the 1 and 2 in use. The repeat comes twice
        // to show that sending the kept bytes does not use up the record.
        const row rows[] = {{"repeat", "REGISTER", a.cseq, "peertag", true},
                            {"repeat_again", "REGISTER", a.cseq, "peertag", true},
                            {"next_cseq", "REGISTER", a.cseq + 10, "peertag", false},
                            {"other_method", "OPTIONS", a.cseq, "peertag", false},
                            {"other_from_tag", "REGISTER", a.cseq, "othertag", false},
                            {"ack", "ACK", a.cseq, "peertag", false}};
        for (const row& c : rows) {
            sip_packet again = peer_request(c.method, "kept-call", c.cseq);
            again.from.set_tag(str(c.from_tag));
            bool consumed = false;
            std::string got = repeat(again, consumed);
            EXPECT_EQ(consumed, c.consumed) << c.why;
            EXPECT_EQ(got, c.consumed ? sent : "") << c.why;
            EXPECT_EQ(sip_transmit, sent_before + (c.consumed ? 1 : 0)) << c.why;
            EXPECT_TRUE(peer_silent()) << c.why;
        }
    }
    EXPECT_EQ(finished_packets.size(), 2u);
    EXPECT_TRUE(pending_packets.empty());
}

TEST_F(transactions_finished, a_repeated_invite_after_the_ack_gets_the_200_again_from_the_finished_record)
{
    sip_packet invite = peer_request("INVITE", "kept-invite", 21);
    sip_packet ok(200, str("OK"), invite);
    ok.to.set_tag(str("ourtotag"));
    ok.content_type = str("application/sdp");
    ok.bodies.push_back(str("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 40000 RTP/AVP 0\r\n"));
    send_packet(ok);
    std::string sent = peer_receive();
    ASSERT_EQ(sent.substr(0, 15), "SIP/2.0 200 OK\r");
    int number = 0;
    pending_packet* r = newest("kept-invite", &number);
    ASSERT_NE(r, nullptr);
    // A 200 to an INVITE is sent again until the ACK comes, so its whole record must stay, with
    // the timer that does this.
    ASSERT_TRUE(armed(r->retransmit_timer));
    // Repeated while the 200 is: not consumed, the router sees it.
    bool consumed = true;
    EXPECT_EQ(repeat(peer_request("INVITE", "kept-invite", 21), consumed), "");
    EXPECT_FALSE(consumed);

    // The ACK ends the repeating of the 200, which turns the record into its compact form, and it
    // still goes on to the router, hence false.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(peer_request("ACK", "kept-invite", 21))));
    EXPECT_EQ(pending_packet_find(number), nullptr) << "the whole record went at the ACK";
    const finished_packet* f = newest_finished("kept-invite");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->number, number);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(repeat(peer_request("INVITE", "kept-invite", 21), consumed), sent);
        EXPECT_TRUE(consumed);
        EXPECT_EQ(sip_transmit, sent_before + 1);
    }
    // A second ACK changes nothing and is not consumed either.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(peer_request("ACK", "kept-invite", 21))));
    EXPECT_EQ(finished_packets.size(), 1u);
    EXPECT_TRUE(peer_silent());

    // Its end reports nothing: the ACK came.
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_TRUE(logged_starting("Did not receive ACK").empty());
    // With the record gone the same INVITE matches nothing and is passed on like a new one.
    EXPECT_EQ(repeat(peer_request("INVITE", "kept-invite", 21), consumed), "");
    EXPECT_FALSE(consumed);
}

TEST_F(transactions_finished, a_finished_request_takes_its_compact_form_unless_it_may_go_again)
{
    struct row {
        const char* why;
        bool credentials;
        bool second_line;
        int code;
        bool compact;
    };
    // A record turns compact when the response is final and the request has no way left to go out:
    // 200 and 486 do it, 180 leaves the transaction open. Unused credentials or a second
    // destination line keep the record whole even after a 200.
    const row rows[] = {
        {"answered", false, false, 200, true},
        {"refused", false, false, 486, true},
        {"provisional", false, false, 180, false},
        {"credentials_not_used_yet", true, false, 200, false},
        {"destination_line_left", false, true, 200, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.why);
        // The rows share one Call-ID, so the records of the row before must go, or newest() and
        // newest_finished() could find one of them.
        forget_records();
        std::string sent = send_notify(c.credentials, c.second_line);
        ASSERT_NE(sent.find(body), std::string::npos);
        int number = 0;
        pending_packet* r = newest(call, &number);
        ASSERT_NE(r, nullptr);
        // Copied before the response is handled, because in the compact rows that call removes the
        // record and r is no longer valid.
        sip_packet request = r->message;
        EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(request, c.code))));
        if (c.compact) {
            EXPECT_EQ(pending_packet_find(number), nullptr);
            const finished_packet* f = newest_finished(call);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->number, number);
            EXPECT_EQ(text_of(finished_packet_part(*f, fp_bytes)), "") << "a request's bytes are never sent again";
            EXPECT_EQ(text_of(finished_packet_part(*f, fp_branch)), text_of(request.branch));
        } else {
            ASSERT_EQ(pending_packet_find(number), r) << "the whole record stays";
            EXPECT_NE(r->message.bodies.size(), 0u) << "with its body";
            EXPECT_EQ(r->completed, c.code > 199);
            EXPECT_FALSE(armed(r->retransmit_timer));
            EXPECT_EQ(newest_finished(call), nullptr);
        }
        // Still matched: a late 100 is consumed, a repeated final response goes on.
        EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(answer(request, 100))));
        EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(request, c.code))));
        // Another From tag or method is no match: a 100 goes on.
        sip_packet other = answer(request, 100);
        // From tag and CSeq method are each changed alone in a fresh copy. A matching 100 would be
        // consumed, so false shows that the record was not found.
        other.from.set_tag(str("othertag"));
        EXPECT_FALSE(message_repetition(other));
        sip_packet other_method = answer(request, 100);
        other_method.cseq_method = str("INFO");
        EXPECT_FALSE(message_repetition(other_method));
        EXPECT_TRUE(peer_silent());
    }
}

TEST_F(transactions_finished, a_challenged_request_goes_again_with_its_body_and_a_finished_one_ends_quietly)
{
    send_notify(true, false);
    pending_packet* r = newest(call);
    ASSERT_NE(r, nullptr);
    // The response is built from r->message before the call, which answers the challenge and
    // finishes this record; r must not be used after it.
    EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(answer(r->message, 407))));
    std::string again = peer_receive();
    EXPECT_NE(head_value(again, "Proxy-Authorization: ").find("username=\"alice\""), std::string::npos);
    EXPECT_NE(again.find(body), std::string::npos) << again;
    EXPECT_EQ(head_value(again, "Event: "), "dialog");
    // The challenged request went again: it can do nothing more.
    ASSERT_EQ(finished_packets.size(), 1u);

    // The new request's final answer: it can answer no challenge any more,
    // so it finishes; at the end of its lifetime nothing reaches the router.
    int number = 0;
    pending_packet* second = newest(call, &number);
    ASSERT_NE(second, nullptr);
    // The credentials were spent on the one challenge, so this record can finish at its 200,
    // unlike that of an unchallenged request that still carries them.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(second->message, 200))));
    EXPECT_EQ(pending_packet_find(number), nullptr);
    EXPECT_TRUE(pending_packets.empty());
    ASSERT_NE(newest_finished(call), nullptr);
    EXPECT_EQ(newest_finished(call)->number, number);
    // The challenged request was sent first, so its lifetime runs out first and the number left is
    // that of the second.
    end_first_finished();
    ASSERT_EQ(finished_packets.size(), 1u);
    EXPECT_EQ(newest_finished(call)->number, number) << "the challenged one ended first";
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_TRUE(transactions_util::backward.empty());
    EXPECT_TRUE(peer_silent());
}

TEST_F(transactions_finished, a_repeated_200_to_our_invite_gets_the_kept_ack_once_the_invite_ended)
{
    new_dialog_cseq(str("kept-own"), str("ourtag"));
    send_packet(request("INVITE", "kept-own"));
    int invite_number = 0;
    pending_packet* invite = newest("kept-own", &invite_number);
    ASSERT_NE(invite, nullptr);
    // Kept as a copy: the repeated 200s below are built from it after the INVITE's record is gone.
    sip_packet sent_invite = invite->message;
    ASSERT_FALSE(peer_receive().empty());
    // The 200 finishes the INVITE; the ACK finishes once sent.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(sent_invite, 200))));
    EXPECT_EQ(pending_packet_find(invite_number), nullptr);
    // An ACK gets no response, so its record has nothing to wait for and finishes as soon as it is
    // sent; its bytes are kept to answer a repeated 200.
    send_packet(request("ACK", "kept-own"));
    std::string ack = peer_receive();
    ASSERT_EQ(ack.substr(0, 4), "ACK ");
    EXPECT_TRUE(pending_packets.empty());
    ASSERT_EQ(finished_packets.size(), 2u);

    // A repeated 200 goes to the INVITE's record first: passed on.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(sent_invite, 200))));
    EXPECT_TRUE(peer_silent());
    // The INVITE's record ends first (made first); then the ACK's bytes go again.
    end_first_finished();
    ASSERT_EQ(finished_packets.size(), 1u);
    EXPECT_TRUE(finished_packets.begin()->second.is_ack);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(answer(sent_invite, 200))));
        EXPECT_EQ(peer_receive(), ack);
    }
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(sent_invite, 200))));
    EXPECT_TRUE(peer_silent());
}

TEST_F(transactions_finished, responses_to_a_finished_answer_are_consumed_only_below_180)
{
    // The record here is of an answer of ours, and the responses below are built from the same
    // request. 100 is consumed, 180 is the first value on the other side of the limit, and a final
    // 200 goes on too.
    answer_register(5, 200, "OK");
    sip_packet request = peer_request("REGISTER", "kept-call", 5);
    for (auto [code, consumed] : {std::pair{100, true}, std::pair{180, false}, std::pair{200, false}}) {
        sip_packet response(code, str("Whatever"), request);
        EXPECT_EQ(message_repetition(response), consumed) << code;
    }
}

TEST_F(transactions_finished, a_newer_response_replaces_the_finished_one)
{
    // A provisional answer to a REGISTER finishes at once, so there is a compact record for the
    // 401 with the same CSeq to replace.
    answer_register(5, 100, "Trying");
    std::string final_answer = answer_register(5, 401, "Unauthorized");
    ASSERT_EQ(final_answer.substr(0, 24), "SIP/2.0 401 Unauthorized");
    // The key is the same, so the 401 took the place of the 100 and added no second record; a
    // repeat must now get the 401.
    EXPECT_EQ(finished_packets.size(), 1u);
    bool consumed = false;
    EXPECT_EQ(repeat(peer_request("REGISTER", "kept-call", 5), consumed), final_answer);
    EXPECT_TRUE(consumed);
    // The replaced one's end passes without touching the newer one.
    end_first_finished();
    EXPECT_EQ(finished_packets.size(), 1u);
    EXPECT_EQ(repeat(peer_request("REGISTER", "kept-call", 5), consumed), final_answer);
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
}

TEST_F(transactions_finished, finished_records_end_when_their_whole_record_would_have_or_at_a_reset)
{
    // Three answers: the second's request asks for a lifetime of 60 s.
    struct row {
        unsigned cseq;
        int lifetime;
    };
    // A lifetime of 0 gives the default, which shows as 32 seconds below; the 60 sits in the
    // middle so that the order of sending and the order of ending differ.
    for (row c : {row{1, 0}, row{2, 60}, row{3, 0}}) {
        sip_packet request = peer_request("MESSAGE", "kept-ends", c.cseq);
        sip_packet ok(200, str("OK"), request);
        ok.lifetime = c.lifetime;
        send_packet(ok);
        ASSERT_FALSE(peer_receive().empty());
    }
    ASSERT_EQ(finished_packets.size(), 3u);
    EXPECT_EQ(finished_packet_sweep.remaining_seconds(), 32);
    auto cseqs_left = [] {
        std::vector<uint32_t> out;
        for (const auto& [key, f] : finished_packets)
            out.push_back(key.cseq);
        return out;
    };
    end_first_finished();
    EXPECT_EQ(cseqs_left(), (std::vector<uint32_t>{2, 3}));
    end_first_finished();
    // CSeq 3 was finished after 2 but is due at 32 seconds, before 60, so it goes first.
    EXPECT_EQ(cseqs_left(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(finished_packet_sweep.remaining_seconds(), 60);
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_EQ(finished_packet_sweep.queue, nullptr) << "nothing left to end";
    bool consumed = true;
    EXPECT_EQ(repeat(peer_request("MESSAGE", "kept-ends", 1), consumed), "");
    EXPECT_FALSE(consumed);

    answer_register(6, 200, "OK");
    ASSERT_EQ(finished_packets.size(), 1u);
    // Clearing the pending records must take the finished ones and the sweep along, or the sweep
    // would stay queued with nothing left to end.
    pending_packets_clear();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_EQ(finished_packet_sweep.queue, nullptr);
}

TEST_F(transactions_finished, records_finished_out_of_order_end_by_their_own_lifetime)
{
    // Our NOTIFYs go first, so their lifetimes start first; answers of ours
    // finish at once with all of theirs from now; then the NOTIFYs get their
    // 200 and finish last, each keeping its earlier end.
    std::vector<sip_packet> notifies;
    for (int i = 0; i < 3; i++) {
        ASSERT_FALSE(send_notify(false, false).empty());
        pending_packet* r = newest(call);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(armed(r->lifetime_timer));
        notifies.push_back(r->message);
    }
    for (unsigned cseq : {1u, 2u}) {
        sip_packet ok(200, str("OK"), peer_request("MESSAGE", "kept-later", cseq));
        send_packet(ok);
        ASSERT_FALSE(peer_receive().empty());
    }
    // They finish in the order 2, 0, 1 and after the answers, so adding each record at the end of
    // the queue would give the wrong order; it has to be placed by the time it is due.
    for (int i : {2, 0, 1})
        EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(notifies[i], 200))));
    ASSERT_EQ(finished_packets.size(), 5u);
    // Each end takes the record due first: the NOTIFYs in the order they were
    // sent, then the answers.
    auto keys_left = [] {
        // Call-ID and CSeq name a record as text; taking the names left after an end from the
        // names before it leaves the one that ended.
        std::set<std::string> out;
        for (const auto& [key, f] : finished_packets)
            out.insert(text_of(key.call_id) + " " + std::to_string(key.cseq));
        return out;
    };
    std::vector<std::string> ended;
    while (!finished_packets.empty()) {
        std::set<std::string> before = keys_left();
        end_first_finished();
        for (const std::string& k : keys_left())
            before.erase(k);
        // ASSERT leaves the test here, which also stops the loop from running for ever if an end
        // removes nothing.
        ASSERT_EQ(before.size(), 1u) << "one record ends at a time";
        ended.push_back(*before.begin());
    }
    std::vector<std::string> expected;
    for (const sip_packet& n : notifies)
        expected.push_back(std::string(call) + " " + std::to_string(n.cseq));
    expected.push_back("kept-later 1");
    expected.push_back("kept-later 2");
    EXPECT_EQ(ended, expected);
    EXPECT_EQ(finished_packet_sweep.queue, nullptr) << "nothing left to end";
}

TEST_F(transactions_finished, invite_provisional_responses_and_unanswered_requests_keep_their_whole_record)
{
    // A 180 to an INVITE is still to be followed by a final answer, so the record stays whole,
    // unlike that of the 100 to a REGISTER above.
    send_packet(sip_packet(180, str("Ringing"), peer_request("INVITE", "kept-invite", 1)));
    ASSERT_FALSE(peer_receive().empty());
    EXPECT_NE(newest("kept-invite"), nullptr);
    // No response comes for this one, so it may have to be sent again and needs its full message.
    send_packet(request("OPTIONS", "kept-options"));
    ASSERT_FALSE(peer_receive().empty());
    EXPECT_NE(newest("kept-options"), nullptr);
    EXPECT_TRUE(finished_packets.empty());
}
