// A leg's requests and answers as their transactions keep them: each one the
// leg built goes into its transaction record, which repeats exactly the bytes
// first sent until the peer's answer (or ACK) matches it, and then stops; a
// finished answer still goes again to a repeated INVITE. The leg's own copy
// of a request waiting for its answer stays whole.
#include "media/leg_answers.h"
#include "sip/transactions.h"
#include "sip/sip_words.h"
#include "tests/media/leg_fixture.h"

namespace leg_transactions_test {

class leg_transactions : public leg_test {
protected:
    std::unique_ptr<leg_peer> peer = std::make_unique<leg_peer>();

    // Fires the SIP worker's timers in due order, those due within the next
    // seconds only, and returns what the peer got meanwhile.
    std::vector<std::string> fire_due_within(int seconds)
    {
        int64_t until = rtimestamp::now().ns + (int64_t)seconds * 1000000000;
        for (int i = 0; i < 50; i++) {
            timeout_mutex.lock();
            bool due = !sip_thread_queue.entries.empty() && sip_thread_queue.entries.begin()->first.ns < until;
            timeout_mutex.unlock();
            if (!due)
                break;
            sip_thread_queue.fire_next();
        }
        return peer->drain();
    }
    // The messages among these whose first line is this one.
    static int count_of(const std::vector<std::string>& messages, const std::string& first)
    {
        int n = 0;
        for (const std::string& m : messages)
            n += start_line(m) == first;
        return n;
    }
    // The next repetition of a message the peer got (same first line and
    // Call-ID), as the timers fire in due order; "" when none comes.
    std::string next_repeat(const std::string& first)
    {
        for (int i = 0; i < 10; i++) {
            sip_thread_queue.fire_next();
            for (const std::string& m : peer->drain())
                if (start_line(m) == start_line(first) && header(m, "Call-ID") == header(first, "Call-ID"))
                    return m;
        }
        return "";
    }
    // The peer's answer to a request it received (its Via, From, Call-ID and
    // CSeq), tagged as the peer's own.
    static sip_packet answer_to(const std::string& request_text, int code)
    {
        sip_packet request{str_of(request_text)};
        sip_packet answer(code, code == 200 ? c_ok : str("Trying"), request);
        if (answer.to.tag().empty())
            answer.to.set_tag(str("rt"));
        return answer;
    }
};

struct request_row {
    const char* name;
    const char* method;
    bool invite;        // the leg's INVITE (else a request of its dialog)
    bool (*kept_whole)(const sip_packet& kept);   // what the leg's own copy must keep
};

TEST_F(leg_transactions, a_request_repeats_its_bytes_until_its_answer_matches)
{
    const request_row rows[] = {
        {"INVITE", "INVITE", true,
         [](const sip_packet& k) { return !k.get_header(str("Allow"), str::null).empty() && !k.sdps.empty(); }},
        {"BYE", "BYE", false,
         [](const sip_packet& k) { return text_of(k.get_header(str("Reason"), str::null)) == "Q.850;cause=16"; }},
        {"INFO", "INFO", false,
         [](const sip_packet& k) { return k.bodies.size() == 1 && text_of(k.bodies[0]) == "hello"; }},
    };
    int n = 0;
    for (const request_row& w : rows) {
        std::string call_id = "leg-tr-" + std::to_string(n++);
        std::string first;
        call_port* cp = nullptr;
        if (w.invite) {
            int slot = call_port_start_outbound_leg(leg_to(*peer, call_id.c_str()));
            ASSERT_GE(slot, 0) << w.name;
            cp = &call_ports[slot];
            first = peer->receive_method("INVITE");
        } else {
            cp = &call_ports[answered_leg(*peer, call_id.c_str())];
            if (std::string(w.method) == "BYE") {
                cp->bye_reason = str("Q.850;cause=16");
                call_port_send_bye(*cp);
            } else {
                call_port_send_text_info(*cp, str("hello"));
            }
            first = peer->receive_method(w.method);
        }
        ASSERT_FALSE(first.empty()) << w.name;
        // The leg's own copy of the request waiting for its answer.
        const sip_packet& kept = w.invite ? cp->last_invite : cp->last_request;
        EXPECT_EQ(text_of(kept.method), w.method) << w.name;
        EXPECT_EQ(text_of(kept.call_id), call_id) << w.name;
        EXPECT_TRUE(w.kept_whole(kept)) << w.name;

        // Unanswered, the same bytes go again, twice (an answered leg's own
        // INVITE, never answered here, repeats beside them).
        EXPECT_EQ(next_repeat(first), first) << w.name;
        EXPECT_EQ(next_repeat(first), first) << w.name;
        // The peer's final answer matches the record: nothing of it goes any more.
        sip_packet answer = answer_to(first, 200);
        EXPECT_FALSE(message_repetition(answer)) << w.name;   // a final answer is passed on
        std::vector<std::string> later = fire_due_within(5);
        EXPECT_EQ(count_of(later, start_line(first)), 0) << w.name;
        // A late provisional answer is still matched, and taken.
        sip_packet trying = answer_to(first, 100);
        EXPECT_TRUE(message_repetition(trying)) << w.name;
    }
}

TEST_F(leg_transactions, the_answer_repeats_until_its_ack_and_goes_again_to_a_repeated_invite)
{
    const char* call_id = "leg-tr-answer";
    sip_packet invite = request_from(*peer, "INVITE", call_id, 1);
    int slot = inbound_leg(call_id, invite);
    call_port& cp = call_ports[slot];
    cp.held_invite = invite;
    call_port_send_response_with_sdp(cp, 200, c_ok, cp.local_sdp);
    std::string first = peer->receive();
    ASSERT_EQ(start_line(first), "SIP/2.0 200 Ok");
    EXPECT_EQ(header(first, "Content-Type"), "application/sdp");
    ASSERT_FALSE(body_of(first).empty());

    // Unanswered by an ACK: the same bytes again, twice.
    EXPECT_EQ(next_repeat(first), first);
    EXPECT_EQ(next_repeat(first), first);

    // The ACK matches: no more repetitions, and a late repeated INVITE gets
    // the kept bytes once more.
    sip_packet ack = request_from(*peer, "ACK", call_id, 1);
    EXPECT_FALSE(message_repetition(ack));
    EXPECT_EQ(count_of(fire_due_within(5), "SIP/2.0 200 Ok"), 0);
    EXPECT_TRUE(message_repetition(invite));
    std::vector<std::string> again = peer->drain();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front(), first);
}

} // namespace leg_transactions_test
