// Matching among many records of one Call-ID: a subscription keeps a record
// per NOTIFY for 32 s, so a response or a repeated request must find its own
// transaction among hundreds, and only it; whole and finished records still
// end with their lifetime, taking their index entries with them.
#include <algorithm>

#include "tests/sip/transactions_util.h"

namespace {

const char* const many_call = "many-call";
const int many = 500;

// Every record has one index entry, under its own Call-ID and CSeq number.
bool index_matches_records()
{
    if (pending_packet_callids.size() != pending_packets.size())
        return false;
    for (const auto& [key, number] : pending_packet_callids) {
        pending_packet* r = pending_packet_find(number);
        if (!r || !(r->message.call_id == key.call_id) || r->message.cseq != key.cseq)
            return false;
    }
    return true;
}

} // namespace

class transactions_index : public transactions_fixture {
protected:
    uint32_t first_cseq = 0;

    // many NOTIFYs of one dialog from us, CSeq numbers first_cseq, +1, ...;
    // every one retransmitting, none answered. The peer's copies are dropped.
    void send_many_notifies()
    {
        new_dialog_cseq(str(many_call), str("ourtag"));
        first_cseq = (uint32_t)dialog_cseqs.begin()->second.first;
        for (int i = 0; i < many; i++)
            send_packet(request("NOTIFY", many_call));
        drain_peer();
        ASSERT_EQ(pending_packets.size(), (size_t)many);
        ASSERT_TRUE(index_matches_records());
    }
    void drain_peer()
    {
        while (!peer_receive(0).empty()) {
        }
    }
    // The record of our request with that CSeq number, and its number.
    static pending_packet* sent_with(uint32_t cseq, int* out_number = nullptr)
    {
        for (auto& [number, r] : pending_packets)
            if (r.message.is_request && r.message.cseq == cseq) {
                if (out_number)
                    *out_number = number;
                return &r;
            }
        return nullptr;
    }
    // The finished record of our request with that CSeq number, or null.
    static const finished_packet* finished_with(uint32_t cseq)
    {
        for (const auto& [key, f] : finished_packets)
            if (f.is_request && key.cseq == cseq)
                return &f;
        return nullptr;
    }
    // The CSeq numbers of the records a response changed (retransmission
    // stopped, or finished).
    static std::vector<uint32_t> touched()
    {
        std::vector<uint32_t> out;
        for (auto& [number, r] : pending_packets)
            if (r.completed || !armed(r.retransmit_timer))
                out.push_back(r.message.cseq);
        for (const auto& [key, f] : finished_packets)
            out.push_back(key.cseq);
        return out;
    }
    // The peer's response to our NOTIFY of that CSeq number.
    sip_packet answer_to(uint32_t cseq, int code, const char* from_tag = "ourtag", const char* method = "NOTIFY")
    {
        sip_packet notify = request("NOTIFY", many_call);
        notify.cseq = cseq;
        notify.cseq_method = str(method);
        notify.from.set_tag(str(from_tag));
        return sip_packet(code, str("Whatever"), notify);
    }
};

TEST_F(transactions_index, a_response_reaches_its_own_record_among_many_of_one_call_id_and_only_it)
{
    send_many_notifies();
    uint32_t last = first_cseq + many - 1;
    struct row {
        const char* why;
        uint32_t cseq;
        int code;
        const char* from_tag;
        const char* method;
        bool consumed;
        bool matches;   // the record of cseq is the one changed
    };
    const row rows[] = {
        {"first", first_cseq, 200, "ourtag", "NOTIFY", false, true},
        {"middle", first_cseq + many / 2, 200, "ourtag", "NOTIFY", false, true},
        {"last", last, 200, "ourtag", "NOTIFY", false, true},
        {"trying_is_consumed", first_cseq + 7, 100, "ourtag", "NOTIFY", true, true},
        {"ringing_goes_on", first_cseq + 8, 180, "ourtag", "NOTIFY", false, true},
        {"other_from_tag", first_cseq + 9, 200, "othertag", "NOTIFY", false, false},
        {"other_method", first_cseq + 10, 200, "ourtag", "SUBSCRIBE", false, false},
        {"cseq_of_no_record", last + 1, 200, "ourtag", "NOTIFY", false, false},
        {"cseq_below_all", first_cseq - 1, 200, "ourtag", "NOTIFY", false, false},
    };
    for (const row& c : rows) {
        std::vector<uint32_t> before = touched();
        sip_packet response = answer_to(c.cseq, c.code, c.from_tag, c.method);
        EXPECT_EQ(message_repetition(response), c.consumed) << c.why;
        std::vector<uint32_t> now = touched();
        std::vector<uint32_t> expected = before;
        if (c.matches)
            expected.push_back(c.cseq);
        std::sort(expected.begin(), expected.end());
        std::sort(now.begin(), now.end());
        if (c.matches && c.code > 199) {
            EXPECT_EQ(sent_with(c.cseq), nullptr) << c.why << ": the final answer finished it";
            EXPECT_NE(finished_with(c.cseq), nullptr) << c.why;
        } else if (c.matches) {
            pending_packet* r = sent_with(c.cseq);
            ASSERT_NE(r, nullptr) << c.why;
            EXPECT_FALSE(r->completed) << c.why;
            EXPECT_FALSE(armed(r->retransmit_timer)) << c.why;
        }
        EXPECT_EQ(now, expected) << c.why;
    }
    EXPECT_EQ(pending_packets.size(), (size_t)many - 3);
    EXPECT_EQ(finished_packets.size(), 3u);
    EXPECT_TRUE(index_matches_records());
    EXPECT_TRUE(peer_silent());
}

TEST_F(transactions_index, a_repeated_200_goes_to_the_invite_first_and_to_its_ack_once_the_invite_ended)
{
    send_many_notifies();
    // Our INVITE and its ACK in the same dialog, among the NOTIFYs.
    send_packet(request("INVITE", many_call));
    int invite_number = 0;
    pending_packet* invite = newest(many_call, &invite_number);
    ASSERT_NE(invite, nullptr);
    uint32_t cseq = invite->message.cseq;
    send_packet(request("ACK", many_call));
    ASSERT_EQ(finished_packets.size(), 1u) << "an ACK sent over UDP finishes at once";
    ASSERT_EQ(finished_packets.begin()->first.cseq, cseq) << "the ACK takes the INVITE's number";
    ASSERT_TRUE(finished_packets.begin()->second.is_ack);
    drain_peer();

    sip_packet ok = answer_to(cseq, 200, "ourtag", "INVITE");
    EXPECT_FALSE(message_repetition(ok)) << "passed on while the INVITE's record exists";
    EXPECT_EQ(pending_packet_find(invite_number), nullptr) << "the INVITE finished";
    EXPECT_EQ(finished_packets.size(), 2u);
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer_to(cseq, 200, "ourtag", "INVITE"))));
    EXPECT_TRUE(peer_silent());

    // The INVITE's record ends first (made first).
    end_first_finished();
    ASSERT_EQ(finished_packets.size(), 1u);
    sip_packet again = answer_to(cseq, 200, "ourtag", "INVITE");
    EXPECT_TRUE(message_repetition(again));
    std::string ack = peer_receive();
    EXPECT_EQ(ack.substr(0, 4), "ACK ");
    EXPECT_EQ(head_value(ack, "CSeq: "), std::to_string(cseq) + " ACK");
    EXPECT_TRUE(peer_silent());
    EXPECT_TRUE(index_matches_records());
}

TEST_F(transactions_index, a_repeated_request_gets_its_own_answer_among_many)
{
    // The peer's requests in one dialog: many answered MESSAGEs (kept as
    // bytes), and an INVITE whose 200 is kept as a record.
    std::vector<std::string> answers;
    for (int i = 0; i < many; i++) {
        sip_packet message = peer_request("MESSAGE", many_call, 100 + i);
        sip_packet ok(200, str_of("OK " + std::to_string(i)), message);
        send_packet(ok);
        answers.push_back(peer_receive());
    }
    ASSERT_EQ(finished_packets.size(), (size_t)many);
    EXPECT_TRUE(pending_packets.empty());
    send_packet(sip_packet(200, str("OK"), peer_request("INVITE", many_call, 100 + many)));
    drain_peer();
    sip_packet ack = peer_request("ACK", many_call, 100 + many);
    EXPECT_FALSE(message_repetition(ack));

    struct row {
        const char* why;
        const char* method;
        unsigned cseq;
        const char* from_tag;
        std::string reply;   // "" for not consumed
    };
    const row rows[] = {
        {"first", "MESSAGE", 100, "peertag", answers[0]},
        {"middle", "MESSAGE", 100 + many / 2, "peertag", answers[many / 2]},
        {"last", "MESSAGE", 100 + many - 1, "peertag", answers[many - 1]},
        {"other_from_tag", "MESSAGE", 150, "othertag", ""},
        {"other_method", "INFO", 150, "peertag", ""},
        {"unknown_cseq", "MESSAGE", 100 + many + 1, "peertag", ""},
        {"invite_after_its_ack", "INVITE", 100 + many, "peertag", "SIP/2.0 200 OK\r"},
    };
    for (const row& c : rows) {
        sip_packet again = peer_request(c.method, many_call, c.cseq);
        again.from.set_tag(str(c.from_tag));
        EXPECT_EQ(message_repetition(again), !c.reply.empty()) << c.why;
        std::string got = peer_receive(c.reply.empty() ? 0 : 3000);
        EXPECT_EQ(got.substr(0, c.reply.size()), c.reply) << c.why;
        if (c.reply.empty()) {
            EXPECT_EQ(got, "") << c.why;
        }
        EXPECT_TRUE(peer_silent()) << c.why;
    }
}

TEST_F(transactions_index, records_and_kept_answers_end_with_their_lifetime_and_leave_the_index)
{
    send_many_notifies();
    uint32_t ended = first_cseq + 123;
    int number = 0;
    pending_packet* r = sent_with(ended, &number);
    ASSERT_NE(r, nullptr);
    callback lifetime_end = r->lifetime_timer.cb;
    lifetime_end.invoke();
    ASSERT_EQ(transactions_util::backward.size(), 1u);
    EXPECT_EQ(transactions_util::backward[0].code, 408);
    EXPECT_EQ(transactions_util::backward[0].cseq, ended);
    EXPECT_EQ(pending_packet_find(number), nullptr);
    EXPECT_EQ(pending_packets.size(), (size_t)many - 1);
    EXPECT_TRUE(index_matches_records());
    EXPECT_EQ(pending_packet_callids.count(transaction_call_id(str(many_call))), (size_t)many - 1);
    // Its response now finds nothing; the neighbours are still found.
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer_to(ended, 100))));
    EXPECT_EQ(touched(), std::vector<uint32_t>{});
    EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(answer_to(ended + 1, 100))));
    EXPECT_EQ(touched(), std::vector<uint32_t>{ended + 1});

    // A finished answer of the same Call-ID and CSeq number ends on its own.
    send_packet(sip_packet(200, str("OK"), peer_request("MESSAGE", many_call, ended)));
    drain_peer();
    ASSERT_EQ(finished_packets.size(), 1u);
    end_first_finished();
    EXPECT_TRUE(finished_packets.empty());
    EXPECT_EQ(pending_packets.size(), (size_t)many - 1);
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(peer_request("MESSAGE", many_call, ended))));
    EXPECT_TRUE(peer_silent());
}

TEST(transaction_index_keys, entries_keep_creation_order_under_a_key_and_leave_by_number)
{
    transaction_index index;
    index.emplace(transaction_key{str("b"), 7}, -1);
    index.emplace(transaction_key{str("a"), 9}, -2);
    index.emplace(transaction_key{str("b"), 7}, -3);
    index.emplace(transaction_key{str("b"), 6}, -4);
    index.emplace(transaction_key{str("b"), 7}, -5);
    index.emplace(transaction_key{str("bb"), 7}, -6);
    EXPECT_EQ(transaction_numbers(index, str("b"), 7), (std::vector<int>{-1, -3, -5}));
    EXPECT_EQ(transaction_numbers(index, str("b"), 8), std::vector<int>{});
    EXPECT_EQ(transaction_numbers(index, str("a"), 7), std::vector<int>{});
    EXPECT_EQ(index.count(transaction_call_id(str("b"))), 4u) << "a Call-ID alone finds all its entries, not those of a longer one";

    transaction_index_erase(index, str("b"), 7, -3);
    EXPECT_EQ(transaction_numbers(index, str("b"), 7), (std::vector<int>{-1, -5}));
    // A wrong CSeq number (the message changed after it was indexed): found
    // under its Call-ID all the same.
    transaction_index_erase(index, str("b"), 99, -4);
    EXPECT_EQ(transaction_numbers(index, str("b"), 6), std::vector<int>{});
    // An unknown number or Call-ID removes nothing.
    transaction_index_erase(index, str("b"), 7, -2);
    transaction_index_erase(index, str("c"), 7, -1);
    EXPECT_EQ(index.size(), 4u);
}

TEST(transaction_index_keys, call_ids_of_one_hash_are_kept_apart_by_their_bytes)
{
    // The index orders by a hash of the Call-ID first; these two Call-IDs
    // have the same hash, the others are neighbours by their bytes.
    ASSERT_EQ(text_hash(str("call-46469@host")), text_hash(str("call-253384@host")));
    struct row {
        const char* call_id;
        uint32_t cseq;
        int number;
    };
    const row rows[] = {
        {"call-46469@host", 1, -1}, {"call-253384@host", 1, -2}, {"call-46469@host", 2, -3},
        {"call-253384@host", 1, -4}, {"call-4646@host", 1, -5},   {"call-46469@hos", 1, -6},
        {"", 1, -7},                 {"call-46469@host", 1, -8},
    };
    transaction_index index;
    for (const row& r : rows)
        index.emplace(transaction_key{str(r.call_id), r.cseq}, r.number);
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.call_id) + " " + std::to_string(r.cseq));
        std::vector<int> expected;
        size_t same_id = 0;
        for (const row& o : rows) {
            if (std::string(o.call_id) != r.call_id)
                continue;
            same_id++;
            if (o.cseq == r.cseq)
                expected.push_back(o.number);
        }
        EXPECT_EQ(transaction_numbers(index, str(r.call_id), r.cseq), expected) << "in creation order";
        EXPECT_EQ(index.count(transaction_call_id(str(r.call_id))), same_id);
    }
    transaction_index_erase(index, str("call-253384@host"), 7, -4);
    EXPECT_EQ(transaction_numbers(index, str("call-253384@host"), 1), std::vector<int>{-2});
    EXPECT_EQ(transaction_numbers(index, str("call-46469@host"), 1), (std::vector<int>{-1, -8}));
    EXPECT_EQ(index.size(), 7u);
}
