// Retransmission over UDP: the schedule of a request without answer and the
// 408 at the end of its lifetime, a 200 to an INVITE until its ACK (and the
// hang-up without one, never of a later call in the port's slot), reliable
// and plain 180s, and provisional responses that stop a request's
// retransmission.
#include "tests/sip/transactions_util.h"

#include "sip/request_router_hooks.h"

namespace retransmission_test {

std::vector<std::string> port_calls;

void on_timeout(int index)
{
    port_calls.push_back("transaction timeout " + std::to_string(index));
}
void on_hangup(int index, const str& reason)
{
    port_calls.push_back("hangup " + std::to_string(index) + " " + text_of(reason));
}
bool connected(int)
{
    return true;
}

// The slot the port map gives for a dialog now, and what it was asked.
int slot_now = -1;
std::vector<std::string> finds;
int find_port(const str& call_id, const str& local_tag, const str& remote_tag)
{
    finds.push_back(text_of(call_id) + " " + text_of(local_tag) + " " + text_of(remote_tag));
    return slot_now;
}

} // namespace retransmission_test

class transactions_retransmission : public transactions_fixture {
protected:
    void SetUp() override
    {
        transactions_fixture::SetUp();
        retransmission_test::port_calls.clear();
        router_port_calls = {};
    }
    void TearDown() override
    {
        router_port_calls = {};
        transactions_fixture::TearDown();
    }

    // Our 200 (or other response) to an INVITE the peer sent, bound to port 7.
    pending_packet& send_response(int code, const char* reason, bool rseq, rtimestamp& before, rtimestamp& after,
                                  int lifetime = 0)
    {
        sip_packet invite = peer_request("INVITE", "retx-call", 11);
        sip_packet response(code, str(reason), invite);
        response.port_index = 7;
        response.lifetime = lifetime;
        if (rseq)
            response.add_header(str("RSeq"), str("1"));
        before = rtimestamp::now();
        send_packet(response);
        after = rtimestamp::now();
        pending_packet* r = newest("retx-call");
        EXPECT_NE(r, nullptr);
        return *r;
    }
};

TEST_F(transactions_retransmission, request_without_answer_is_repeated_until_its_lifetime_ends_in_a_408)
{
    rtimestamp before = rtimestamp::now();
    send_packet(request("OPTIONS", "retx-options"));
    rtimestamp after = rtimestamp::now();
    std::string first = peer_receive();
    ASSERT_EQ(first.substr(0, first.find("\r\n")), "OPTIONS sip:peer@127.0.0.1:" + std::to_string(peer_port) +
                                                        " SIP/2.0");
    int number = 0;
    pending_packet* r = newest("retx-options", &number);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(armed_delay(r->lifetime_timer, before, after), 32000);
    std::vector<int> times = retransmission_schedule(*r, before, after, first.substr(0, first.find("\r\n")));
    EXPECT_EQ(times, (std::vector<int>{0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500}));
    ASSERT_TRUE(transactions_util::backward.empty());
    // The lifetime timer of this record ends it: its callback with its number.
    EXPECT_EQ(r->lifetime_timer.cb.n, number);
    r->lifetime_timer.cb.invoke();
    ASSERT_EQ(transactions_util::backward.size(), 1u);
    const sip_packet& timeout = transactions_util::backward[0];
    EXPECT_EQ(timeout.code, 408);
    EXPECT_EQ(text_of(timeout.reason), "Request Timeout");
    EXPECT_TRUE(timeout.generated_locally);
    EXPECT_EQ(text_of(timeout.call_id), "retx-options");
    EXPECT_EQ(pending_packet_find(number), nullptr);
}

TEST_F(transactions_retransmission, invite_request_doubles_its_interval_past_four_seconds)
{
    rtimestamp before = rtimestamp::now();
    send_packet(request("INVITE", "retx-invite"));
    rtimestamp after = rtimestamp::now();
    std::string first = peer_receive();
    pending_packet* r = newest("retx-invite");
    ASSERT_NE(r, nullptr);
    std::vector<int> times = retransmission_schedule(*r, before, after, first.substr(0, first.find("\r\n")));
    EXPECT_EQ(times, (std::vector<int>{0, 500, 1500, 3500, 7500, 15500, 31500}));
}

TEST_F(transactions_retransmission, final_invite_response_is_repeated_until_the_ack_which_goes_on)
{
    rtimestamp before, after;
    pending_packet& r = send_response(200, "OK", false, before, after);
    ASSERT_EQ(peer_receive().substr(0, 15), "SIP/2.0 200 OK\r");
    std::vector<int> gaps;
    for (int i = 0; i < 5; i++) {
        gaps.push_back(armed_delay(r.retransmit_timer, before, after));
        before = rtimestamp::now();
        fire(r.retransmit_timer);
        after = rtimestamp::now();
        EXPECT_EQ(peer_receive().substr(0, 15), "SIP/2.0 200 OK\r");
    }
    EXPECT_EQ(gaps, (std::vector<int>{500, 1000, 2000, 4000, 4000}));
    sip_packet ack = peer_request("ACK", "retx-call", 11);
    EXPECT_FALSE(message_repetition(ack));     // the router gets the ACK too
    // The transaction ended: the record took its compact form, with no timer
    // of its own to repeat anything.
    EXPECT_EQ(newest("retx-call"), nullptr);
    ASSERT_NE(newest_finished("retx-call"), nullptr);
    EXPECT_TRUE(peer_silent());
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_TRUE(retransmission_test::port_calls.empty());
    EXPECT_TRUE(logged_starting("Did not receive ACK").empty());
}

TEST_F(transactions_retransmission, final_invite_response_without_ack_ends_the_call)
{
    struct row {
        bool answered;          // the call has a connect time
        const char* call;       // what the port is told
    };
    for (row c : {row{false, "transaction timeout 7"}, row{true, "hangup 7 timeout"}}) {
        retransmission_test::port_calls.clear();
        router_port_calls.answered = c.answered ? &retransmission_test::connected : nullptr;
        router_port_calls.transaction_timeout = &retransmission_test::on_timeout;
        router_port_calls.hangup = &retransmission_test::on_hangup;
        rtimestamp before, after;
        pending_packet& r = send_response(486, "Busy Here", false, before, after);
        EXPECT_EQ(armed_delay(r.retransmit_timer, before, after), 500);
        r.lifetime_timer.cb.invoke();
        EXPECT_EQ(retransmission_test::port_calls, std::vector<std::string>{c.call}) << c.call;
        EXPECT_EQ(logged_starting("Did not receive ACK, disconnecting call retx-call").size(), 1u);
        EXPECT_EQ(newest("retx-call"), nullptr);
        log_capture_start();
    }
}

// A repeated INVITE gets the kept provisional answer again, except a 100
// Trying: a transaction sends one.
TEST_F(transactions_retransmission, a_repeated_invite_gets_the_last_provisional_answer_but_one_100_trying)
{
    struct row {
        int code;
        const char* reason;
        const char* again;      // what the peer gets for the repeat; "" nothing
    };
    for (row c : {row{100, "Trying", ""}, row{180, "Ringing", "SIP/2.0 180 Ringing"}}) {
        forget_records();
        rtimestamp before, after;
        send_response(c.code, c.reason, false, before, after);
        std::string first = peer_receive();
        ASSERT_EQ(first.substr(0, first.find("\r\n")), std::string("SIP/2.0 ") + std::to_string(c.code) + " " + c.reason);
        sip_packet repeat = peer_request("INVITE", "retx-call", 11);
        EXPECT_TRUE(message_repetition(repeat)) << c.code << ": the repeat goes no further";
        std::string again = peer_receive(c.again[0] ? 3000 : 300);
        EXPECT_EQ(again.substr(0, again.find("\r\n")), c.again) << c.code;
    }
}

// A call's answers carry the lifetime of its INVITE (max_ring_duration + 32
// s): a reliable provisional answer keeps it, while a final one waits 64 T1
// = 32 s for its ACK and then ends the call.
TEST_F(transactions_retransmission, a_final_invite_response_waits_64_t1_for_its_ack_whatever_the_ring_time)
{
    struct row {
        int code;
        const char* reason;
        bool rseq;
        int seconds;            // the record's lifetime
    };
    for (row c : {row{200, "OK", false, 32}, row{486, "Busy Here", false, 32}, row{183, "Session Progress", true, 92}}) {
        forget_records();
        rtimestamp before, after;
        pending_packet& r = send_response(c.code, c.reason, c.rseq, before, after, 92);
        ASSERT_TRUE(armed(r.lifetime_timer)) << c.code;
        int64_t due = r.lifetime_timer.position->first.ns;
        EXPECT_GE(due, before.ns + (int64_t)c.seconds * 1000000000) << c.code;
        EXPECT_LE(due, after.ns + (int64_t)c.seconds * 1000000000) << c.code;
        while (!peer_receive(0).empty()) {
        }
    }
}

// A record outlives its port when the port was released first (a BYE that
// came before the ACK, a hang-up before the 408): its end names the slot only
// while the port map still gives that slot for the record's dialog, since
// the slot may hold another call by then.
TEST_F(transactions_retransmission, a_record_that_outlived_its_port_leaves_the_slot_alone)
{
    struct row {
        int slot_now;               // what the port map gives for the dialog
        const char* port_call;      // what the port is told when our 200 got no ACK
        int timeout_port;           // the port of the 408 of our request
    };
    for (row c : {row{7, "hangup 7 timeout", 7}, row{-1, "", -1}}) {
        retransmission_test::port_calls.clear();
        retransmission_test::finds.clear();
        retransmission_test::slot_now = c.slot_now;
        router_port_calls.find = &retransmission_test::find_port;
        router_port_calls.answered = &retransmission_test::connected;
        router_port_calls.hangup = &retransmission_test::on_hangup;
        rtimestamp before, after;
        pending_packet& r = send_response(200, "OK", false, before, after);
        r.lifetime_timer.cb.invoke();
        std::vector<std::string> told;
        if (*c.port_call)
            told.push_back(c.port_call);
        EXPECT_EQ(retransmission_test::port_calls, told) << c.slot_now;
        // Our response carries the peer's tag in From.
        ASSERT_FALSE(retransmission_test::finds.empty());
        EXPECT_EQ(retransmission_test::finds.back().substr(retransmission_test::finds.back().rfind(' ')),
                  " peertag");

        transactions_util::backward.clear();
        sip_packet invite = request("INVITE", "retx-own-invite");
        invite.port_index = 7;
        send_packet(invite);
        pending_packet* sent = newest("retx-own-invite");
        ASSERT_NE(sent, nullptr);
        sent->lifetime_timer.cb.invoke();
        ASSERT_EQ(transactions_util::backward.size(), 1u);
        EXPECT_EQ(transactions_util::backward[0].code, 408);
        EXPECT_EQ(transactions_util::backward[0].port_index, c.timeout_port) << c.slot_now;
        EXPECT_EQ(retransmission_test::finds.back(), "retx-own-invite ourtag ");
    }
}

TEST_F(transactions_retransmission, ringing_is_repeated_only_when_reliable)
{
    for (bool reliable : {true, false}) {
        forget_records();
        rtimestamp before, after;
        pending_packet& r = send_response(180, "Ringing", reliable, before, after);
        EXPECT_EQ(peer_receive().substr(0, 20), "SIP/2.0 180 Ringing\r");
        EXPECT_EQ(armed(r.retransmit_timer), reliable);
        if (reliable) {
            fire(r.retransmit_timer);
            EXPECT_EQ(peer_receive().substr(0, 20), "SIP/2.0 180 Ringing\r");
            // The PRACK with its RAck stops it.
            stop_message_repetition(str("retx-call"), 11, str("INVITE"));
            EXPECT_FALSE(armed(r.retransmit_timer));
        }
        EXPECT_TRUE(peer_silent());
        // A 180 whose lifetime ends leaves the call alone.
        router_port_calls.transaction_timeout = &retransmission_test::on_timeout;
        router_port_calls.hangup = &retransmission_test::on_hangup;
        r.lifetime_timer.cb.invoke();
        EXPECT_TRUE(retransmission_test::port_calls.empty());
    }
}

TEST_F(transactions_retransmission, provisional_response_stops_the_request_and_only_trying_is_consumed)
{
    struct row {
        int code;
        bool consumed;
    };
    for (row c : {row{100, true}, row{180, false}}) {
        forget_records();
        send_packet(request("INVITE", "retx-provisional"));
        ASSERT_FALSE(peer_receive().empty());
        pending_packet* r = newest("retx-provisional");
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(armed(r->retransmit_timer));
        sip_packet response(c.code, str("Whatever"), r->message);
        EXPECT_EQ(message_repetition(response), c.consumed) << c.code;
        EXPECT_FALSE(armed(r->retransmit_timer));
        EXPECT_FALSE(r->completed);
    }
}
