// The requests that end or change an established dialog as the caller sees
// them: CANCEL and BYE end the leg towards the application once (a BYE after
// a long silence on the other side warns the operator), PRACK stops the
// reliable provisional response, REFER is accepted with its NOTIFY unless
// the caller declines one, UPDATE is answered with or without our answer.
#include "sip/pending_packets.h"
#include "sip/port_traces.h"
#include "tests/media/leg_dialog_fixture.h"

namespace leg_dialog_requests_test {

// A test brings a leg to the ringing or connected state, hands it requests of the caller and
// compares what comes out: the messages the caller receives, the application events and the leg's
// fields. deliver takes a request in, except in the test of an UPDATE with an offer, which calls
// the description step and the dialog handler itself. Event texts carry the leg's slot in
// call_ports. The tests that loop keep one CSeq counter per dialog or a Call-ID per row, and drain
// the caller in each pass so that message counts belong to one request.
class leg_dialog_requests : public leg_dialog_test {};

TEST_F(leg_dialog_requests, a_cancel_before_the_answer_ends_the_invite_with_487)
{
    int slot = ringing_leg("cancel-early", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    // A CANCEL carries the CSeq number of the INVITE it cancels, so it is 1 here, while new
    // requests of the dialog start at 2.
    deliver(cp, dialog_request("CANCEL", "cancel-early", 1));
    std::vector<std::string> got = caller->drain();
    // Two transactions end, in this order: the CANCEL gets its own 200, then the INVITE gets the
    // 487. Only the method in CSeq tells which answer belongs to which.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
    EXPECT_EQ(header(got[0], "CSeq"), "1 CANCEL");
    EXPECT_EQ(start_line(got[1]), "SIP/2.0 487 Request Terminated");
    EXPECT_EQ(header(got[1], "CSeq"), "1 INVITE");
    EXPECT_EQ(cp.state_code, 487);
    // The whole list is compared, so a second DialogHangup for the same leg would fail here.
    EXPECT_EQ(events(), std::vector<std::string>{"DialogHangup " + std::to_string(slot) + " cancel"});
    EXPECT_TRUE(cp.hangup_reported);
}

TEST_F(leg_dialog_requests, a_cancel_after_the_answer_ends_the_call_with_a_bye)
{
    int slot = connected_leg("cancel-late", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    deliver(cp, dialog_request("CANCEL", "cancel-late", 1));
    // The INVITE already has its 200, so no 487 can follow. The leg answers the CANCEL and then
    // ends the call with a BYE of its own, yet the application still sees the reason cancel.
    EXPECT_EQ(caller_lines(), (std::vector<std::string>{"SIP/2.0 200 Ok", "BYE " + caller->uri("3001") + " SIP/2.0"}));
    EXPECT_EQ(events(), std::vector<std::string>{"DialogHangup " + std::to_string(slot) + " cancel"});
}

// The other side of the call, the port this leg sends its media to.
struct bye_row {
    const char* why;
    bool rtp_received;      // this leg received RTP
    int silent_ms;          // since the other port's last packet; -1: it never received one
    bool two_destinations;
    // True expects both the log warning and the mail, false expects neither.
    bool mail;
};

// The first row meets every condition and each later row breaks one of them, so a warning needs
// them all. The rows place the silence limit somewhere between 3000 and 7350 ms.
const bye_row bye_rows[] = {
    {"the other side heard nothing for 7.3 s", true, 7350, false, true},
    {"the other side never received RTP", true, -1, false, false},
    {"a short silence", true, 3000, false, false},
    {"this side never received RTP either", false, 7350, false, false},
    {"media going to two ports is no two-party call", true, 7350, true, false},
};

TEST_F(leg_dialog_requests, a_bye_ends_the_leg_and_warns_of_a_silent_other_side)
{
    int n = 0;
    for (const bye_row& r : bye_rows) {
        SCOPED_TRACE(r.why);
        // Earlier rows' dialogs are not closed by this loop, so each row gets its own Call-IDs,
        // such as bye-0, other-bye-0 and third-bye-0.
        std::string call_id = "bye-" + std::to_string(n++);
        events().clear();
        // Without this the first row's mail would still be there in the later rows, which expect
        // none.
        mails().clear();
        log_capture_start();
        int slot = connected_leg(call_id, leg_dialog_offer("sendrecv"));
        call_port& cp = call_ports[slot];
        int other_slot = open_dialog(("other-" + call_id).c_str(), "o1", "o2");
        int third_slot = open_dialog(("third-" + call_id).c_str(), "t1", "t2");
        call_port& other = call_ports[other_slot];
        // No media flows in this test; the state that the BYE handling looks at is written
        // straight into the ports.
        cp.rtp_received = r.rtp_received;
        cp.rtp_destinations.insert(other_slot);
        if (r.two_destinations)
            cp.rtp_destinations.insert(third_slot);
        // The difference is in nanoseconds: 7350 ms is 7350000000 ns, more than 32 bits hold,
        // hence the cast before the multiplication. A row with -1 leaves last_rx as open_dialog
        // left it.
        if (r.silent_ms >= 0)
            other.last_rx = rtimestamp(rtimestamp::now().ns - (int64_t)r.silent_ms * 1000000);
        other.peer_address = ip_adr(str(192, 0, 2, 7), 5060);
        other.user_agent = str("Desk/1.0");
        // The other port's remote mode is sendonly while the remaining three modes are sendrecv,
        // so the expected warning also shows that this one is printed in its right place.
        other.remote_sdp = sdp(str_of(leg_dialog_offer("sendonly")));
        // The traced message carries a Digest response on purpose, so that the attachment can be
        // checked for its absence.
        append_message_trace(other_slot,
                             str("INVITE sip:4000@pbx.example SIP/2.0\r\nAuthorization: Digest username=\"4000\", "
                                 "realm=\"pbx\", nonce=\"abc\", uri=\"sip:4000@pbx.example\", "
                                 "response=\"0123456789abcdef0123456789abcdef\"\r\n\r\n"),
                             str("Rx"), str("udp:192.0.2.7:5060"));

        deliver(cp, dialog_request("BYE", call_id, 2));
        std::vector<std::string> got = caller->drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
        EXPECT_EQ(header(got[0], "CSeq"), "2 BYE");
        EXPECT_EQ(events(), std::vector<std::string>{"DialogHangup " + std::to_string(slot) + " bye"});
        EXPECT_EQ(text_of(cp.quality_times.hangup_side), "AN");
        std::string warning = "The call port " + std::to_string(slot) +
                              " local sdp mode sendrecv, remote sdp mode sendrecv, other port " +
                              std::to_string(other_slot) + " local sdp mode sendrecv, remote sdp mode sendonly";
        // Leaving the pass here also keeps mails()[0] below from being read on an empty list.
        if (!r.mail) {
            EXPECT_TRUE(mails().empty());
            EXPECT_FALSE(log_capture_has(warning));
            continue;
        }
        EXPECT_TRUE(log_capture_has(warning));
        ASSERT_EQ(mails().size(), 1u);
        const leg_dialog_fixture_events::mail& m = mails()[0];
        EXPECT_EQ(m.type, "email_bye_no_media");
        EXPECT_EQ(m.subject, "User disconnects call ");
        // The silence set above is 7350 ms, and the text says 7.3, so the tenths are cut off and
        // not rounded. The extra 50 ms leave room for the time the row itself takes to run.
        EXPECT_EQ(m.body, "One side of the call between sip:2001@pbx.example and sip:3001@peer.example did not "
                          "receive media for 7.3 s and the other side of the call disconnected the call. The address "
                          "of the other side was 192.0.2.7 (User-Agent=Desk/1.0). You may use this email as hint "
                          "for a potential problem. The SIP messages are attached.\r\n\r\n");
        // The other side's messages go along, never its Digest response.
        EXPECT_NE(m.attachment.find("INVITE sip:4000@pbx.example"), std::string::npos);
        // Searching for the first 16 digits of the 32 also catches a response that was only cut
        // short.
        EXPECT_EQ(m.attachment.find("0123456789abcdef"), std::string::npos);
    }
}

// The retransmission of the reliable 183 to the caller's INVITE.
const timeout* reliable_183_timer()
{
    // The loop must bind by reference, because the returned pointer points into the table's own
    // record. It holds only while that record exists, so the tests look it up again for each
    // check.
    for (const auto& [number, record] : pending_packets)
        if (!record.message.is_request && record.message.code == 183)
            return &record.retransmit_timer;
    return nullptr;
}

TEST_F(leg_dialog_requests, a_prack_stops_the_repetition_of_the_reliable_response_it_names)
{
    int slot = ringing_leg("prack", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    // Set before the 183 is sent, so that it goes out as a reliable response with an RSeq and is
    // kept for repetition.
    cp.peer_caps.reliable_provisional = true;
    call_port_send_response(cp, 183, str("Session Progress"));
    std::string progress = caller->receive();
    ASSERT_EQ(header(progress, "RSeq"), "1");
    ASSERT_NE(reliable_183_timer(), nullptr);
    EXPECT_TRUE(timer_is_armed(*reliable_183_timer()));

    // A PRACK of another INVITE leaves it repeating.
    deliver(cp, dialog_request("PRACK", "prack", 2, "RAck: 1 7 INVITE\r\n"));
    // RAck names the RSeq, then the CSeq number and method of the INVITE. "1 7 INVITE" has the
    // right RSeq but the wrong CSeq, so the PRACK is answered and the timer runs on.
    EXPECT_EQ(caller_lines(), std::vector<std::string>{"SIP/2.0 200 Ok"});
    EXPECT_TRUE(timer_is_armed(*reliable_183_timer()));

    // RSeq 1 and CSeq 1 both match the 183 now.
    deliver(cp, dialog_request("PRACK", "prack", 3, "RAck: 1 1 INVITE\r\n"));
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
    EXPECT_EQ(header(got[0], "CSeq"), "3 PRACK");
    // The PRACK disarms the timer but leaves the record in pending_packets, so the lookup still
    // finds it.
    EXPECT_FALSE(timer_is_armed(*reliable_183_timer()));
}

struct refer_row {
    const char* why;
    const char* headers;
    bool notify;
    // The three parts are the Refer-To, Referred-By and User-Agent values joined by " | ". A
    // missing header leaves its part empty, which gives two blanks between the bars.
    const char* event;      // after "DialogRefer <slot> "
};

// The last row must stay the one with "FaLsE", since the test checks refer_sub after the loop.
const refer_row refer_rows[] = {
    {"long names", "Refer-To: <sip:4000@pbx.example>\r\nReferred-By: <sip:3001@peer.example>\r\nUser-Agent: Desk/2\r\n",
     true, "<sip:4000@pbx.example> | <sip:3001@peer.example> | Desk/2"},
    {"compact names", "r: <sip:4001@pbx.example>\r\nb: <sip:3001@peer.example>\r\n", true,
     "<sip:4001@pbx.example> | <sip:3001@peer.example> | "},
    {"Refer-Sub true asks for the NOTIFY", "Refer-To: <sip:4002@pbx.example>\r\nRefer-Sub: true\r\n", true,
     "<sip:4002@pbx.example> |  | "},
    {"Refer-Sub false in any case declines it", "Refer-To: <sip:4003@pbx.example>\r\nRefer-Sub: FaLsE\r\n", false,
     "<sip:4003@pbx.example> |  | "},
};

TEST_F(leg_dialog_requests, a_refer_is_accepted_notified_once_and_reported)
{
    int slot = connected_leg("refer", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    int cseq = 2;
    for (const refer_row& r : refer_rows) {
        SCOPED_TRACE(r.why);
        events().clear();
        deliver(cp, dialog_request("REFER", "refer", cseq, r.headers));
        std::vector<std::string> got = caller->drain();
        // The size is asserted because got[1] is read below when a NOTIFY is due.
        ASSERT_EQ(got.size(), r.notify ? 2u : 1u);
        EXPECT_EQ(start_line(got[0]), "SIP/2.0 202 Accepted");
        EXPECT_EQ(header(got[0], "CSeq"), std::to_string(cseq) + " REFER");
        if (r.notify) {
            EXPECT_EQ(start_line(got[1]), "NOTIFY " + caller->uri("3001") + " SIP/2.0");
            EXPECT_EQ(header(got[1], "Content-Type"), "message/sipfrag");
            // This one NOTIFY reports success and ends the subscription at once, whatever becomes
            // of the transfer.
            EXPECT_EQ(body_of(got[1]), "SIP/2.0 200 Ok\r\n");
            // Subscription-State before Event.
            std::vector<std::string> lines = header_lines(got[1]);
            auto state = std::find(lines.begin(), lines.end(), "Subscription-State: terminated;reason=noresource");
            auto event = std::find(lines.begin(), lines.end(), "Event: refer");
            // Both lines must exist before their positions are compared; a missing one would give
            // the end iterator and a meaningless order.
            ASSERT_NE(state, lines.end());
            ASSERT_NE(event, lines.end());
            EXPECT_LT(state - lines.begin(), event - lines.begin());
        }
        EXPECT_EQ(events(), std::vector<std::string>{"DialogRefer " + std::to_string(slot) + " " + r.event});
        cseq++;
    }
    // The header value is stored with its letters as received, so the match with "false" has to
    // ignore case.
    EXPECT_EQ(text_of(cp.refer_sub), "FaLsE");
}

TEST_F(leg_dialog_requests, an_update_without_a_description_gets_a_bare_200)
{
    int slot = connected_leg("upd-bare", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    str version = cp.local_sdp.session_version;
    deliver(cp, dialog_request("UPDATE", "upd-bare", 2));
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
    EXPECT_EQ(header(got[0], "CSeq"), "2 UPDATE");
    EXPECT_EQ(header(got[0], "Content-Type"), "");
    EXPECT_EQ(header(got[0], "Content-Length"), "0");
    // Even without a description the 200 names our Contact, as an UPDATE may refresh the target of
    // the dialog.
    EXPECT_NE(header(got[0], "Contact"), "");
    EXPECT_TRUE(cp.held_request.method.empty());
    EXPECT_EQ(cp.local_sdp.session_version, version);
}

// The answer's version grows when the answer differs from the last
// description sent (here the direction), and stays when it is the same.
TEST_F(leg_dialog_requests, an_update_with_an_offer_is_answered_with_a_new_version_when_the_answer_changes)
{
    int slot = connected_leg("upd-offer", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    long long version = std::stoll(text_of(cp.local_sdp.session_version));
    struct update_case {
        const char* offer;
        const char* answer;
        // The steps add up: from version v the answers carry v+1, v+1 and v+2.
        int version_step;
    } cases[] = {{"sendonly", "a=recvonly", 1}, {"sendonly", "a=recvonly", 0}, {"sendrecv", "a=sendrecv", 1}};
    int cseq = 2;
    for (const update_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offer << " in CSeq " << cseq);
        // Each offer gets a new number from cseq, also the repeated sendonly, so the unchanged
        // version in the second case follows from our answer and not from the offer's number.
        sip_packet update = dialog_request("UPDATE", "upd-offer", cseq, "", "application/sdp",
                                           leg_dialog_offer(c.offer, std::to_string(cseq)));
        cseq++;
        // The offer has to be applied before the handler runs, because the answer's direction is
        // the mirror of the offered one.
        call_port_process_message_sdp(cp, update);
        call_port_handle_in_dialog(cp, update);
        std::vector<std::string> got = caller->drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
        EXPECT_EQ(header(got[0], "Content-Type"), "application/sdp");
        version += c.version_step;
        EXPECT_EQ(session_version(got[0]), std::to_string(version));
        EXPECT_NE(body_of(got[0]).find("m=audio "), std::string::npos);
        EXPECT_NE(body_of(got[0]).find("a=rtpmap:0 "), std::string::npos);
        EXPECT_NE(body_of(got[0]).find(std::string(c.answer) + "\r\n"), std::string::npos) << got[0];
        EXPECT_NE(header(got[0], "Supported"), "");
        EXPECT_EQ(cp.oa_state, 5);
        EXPECT_TRUE(cp.held_request.method.empty());
    }
}

} // namespace leg_dialog_requests_test
