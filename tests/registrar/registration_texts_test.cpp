// The core's registration record keeps copies of its texts, not slices of the
// requests and bus commands they came in: a slice would keep the whole
// message alive as long as the binding. The copies must still be the same
// texts: a refresh repeating every reported value is answered at once (RRU),
// and the To tag of the first 200 stays the record's.
#include <gtest/gtest.h>

#include "core_registration_state.h"

#include <string>
#include <vector>

#include "corebus/corebus.h"
#include "registrar/register_handling.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "runtime/str_block.h"
#include "sip/transactions.h"
#include "tests/common/text.h"

namespace registration_texts_test {

std::vector<sip_packet> sent;
int reports = 0;
int refreshes = 0;

bool keep_sent(int, pending_packet& record, const str&)
{
    sent.push_back(record.message);
    return true;
}

void no_policy_question(const str&, const str&, const str&, const str&) {}
void count_report(const register_request_report&)
{
    reports++;
}
void count_refresh(const str&, unsigned, const str&, const str&)
{
    refreshes++;
}
void drop_event(const str&) {}

class registration_texts : public ::testing::Test {
protected:
    void SetUp() override
    {
        sent.clear();
        reports = refreshes = 0;
        sip_wire_test_seam.send = keep_sent;
        register_event_test_seam.get_register_policy = no_policy_question;
        register_event_test_seam.register_request = count_report;
        register_event_test_seam.rru = count_refresh;
        set_setting_raw(setting_allow_empty_passwords, "true");
    }
    void TearDown() override
    {
        ctrl_queue_drain(drop_event);
        restore_core_registration_state();
    }

    static sip_packet request(int cseq, const char* to_tag)
    {
        std::string text = "REGISTER sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.5:5060;branch=z9hG4bK-t" +
                           std::to_string(cseq) + "\r\nFrom: \"Alice\" <sip:alice@pbx.test>;tag=f\r\nTo: "
                           "<sip:alice@pbx.test>" + to_tag + "\r\nCall-ID: texts-1\r\nCSeq: " +
                           std::to_string(cseq) + " REGISTER\r\nContact: <sip:alice@192.0.2.5:5060>\r\n"
                           "User-Agent: phone 1\r\nSupported: path\r\nContent-Length: 0\r\n\r\n";
        return received(text);
    }

    // The request of that text as it came from the phone over UDP.
    static sip_packet received(const std::string& text)
    {
        sip_packet r(str_of(text));
        r.peer = ip_adr(string_to_ip(str("192.0.2.5")), 5060);
        r.transport = sip_transport(sip_transport::udp);
        r.socket = str("udp:1");
        return r;
    }

    // Every text the record holds, with what it is for the messages.
    static std::vector<std::pair<std::string, str>> record_texts(const reg_in& record)
    {
        std::vector<std::pair<std::string, str>> out = {
            {"from", record.from.get_text()},
            {"to", record.to.get_text()},
            {"call_id", record.call_id},
            {"key", reg_ins.begin()->first},
            {"index", ipadr2regs.begin()->second},
            {"socket", record.socket},
            {"user_agent", record.user_agent},
            {"realm", record.credentials.realm},
            {"username", record.credentials.username},
            {"password", record.credentials.password},
        };
        for (const name_addr& hop : record.route.hops())
            out.push_back({"route", hop.get_text()});
        out.push_back({"reported", record.reported.joined});
        return out;
    }

    // No text of the record lies in the block of one of the messages.
    static void expect_own_blocks(const reg_in& record, const std::vector<const str*>& messages)
    {
        for (auto& text : record_texts(record))
            for (const str* message : messages)
                EXPECT_TRUE(text.second.empty() || text.second.block != message->block)
                    << text.first << " \"" << text_of(text.second) << "\" keeps a message alive";
    }
};

TEST_F(registration_texts, record_keeps_copies_that_still_match_the_requests)
{
    sip_packet first = request(1, "");
    str first_text = first.text;
    registration_receive(first, true);
    ASSERT_EQ(reg_ins.size(), 1u);
    // The policy's texts as the bus command's fields give them: slices of it.
    // No password: the check passes without a challenge.
    str command = str("<Realm>pbx.test</Realm><Username>alice</Username>");
    registration_set_policy(str("texts-1"), true, str::null, command.substr(7, 8), command.substr(33, 5), str::null,
                            false);
    reg_in& record = reg_ins.begin()->second;
    ASSERT_EQ(reports, 1) << "checked and reported";
    EXPECT_EQ(text_of(record.credentials.realm), "pbx.test");
    EXPECT_EQ(text_of(record.credentials.username), "alice");
    EXPECT_EQ(text_of(record.from.get_text()), "\"Alice\" <sip:alice@pbx.test>;tag=f");
    EXPECT_EQ(text_of(record.user_agent), "phone 1");
    expect_own_blocks(record, {&first_text, &command});

    registration_answer(str("texts-1"), 1, 200, str::null, 60);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent.back().code, 200);
    str tag = sent.back().to.tag();
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(record.to.tag(), tag);
    expect_own_blocks(record, {&first_text, &command});

    // The phone's refresh with the tag it got: every value as reported, so
    // answered at once.
    sip_packet refresh = request(2, (";tag=" + text_of(tag)).c_str());
    str refresh_text = refresh.text;
    registration_receive(refresh, false);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back().code, 200);
    EXPECT_EQ(sent.back().to.tag(), tag);
    expect_own_blocks(record, {&first_text, &command, &refresh_text});
}

// Once answered, nothing of the record holds a handle on the request or the
// bus command: not its texts, nor the parsed parts of its name-addrs (a
// name-addr given a new text keeps its old parts until parsed again).
TEST_F(registration_texts, answered_record_holds_no_handle_on_its_messages)
{
    str first_text;
    str command = str("<Realm>pbx.test</Realm><Username>alice</Username>");
    {
        sip_packet first = request(1, "");
        first_text = first.text;
        registration_receive(first, true);
        registration_set_policy(str("texts-1"), true, str::null, command.substr(7, 8), command.substr(33, 5),
                                str::null, false);
        registration_answer(str("texts-1"), 1, 200, str::null, 60);
    }
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent.back().code, 200);
    sent.clear();
    pending_packets.clear();
    pending_packet_callids.clear();
    ASSERT_EQ(reg_ins.size(), 1u);
    int low = 0, high = 0;
    EXPECT_EQ(count_references(first_text, low, high), 1) << "the request is kept alive";
    EXPECT_EQ(count_references(command, low, high), 1) << "the policy command is kept alive";
    // The parts are still there, from the record's own texts.
    const reg_in& record = reg_ins.begin()->second;
    EXPECT_EQ(text_of(record.from.uri().user()), "alice");
    EXPECT_EQ(text_of(record.to.uri().host()), "pbx.test");
    EXPECT_FALSE(record.to.tag().empty());
}

// The route set is kept as one text and given back hop by hop, in order and
// byte for byte: the Path entries, then the Contact (a display name holding
// a comma included), each from the record's own block.
TEST_F(registration_texts, route_set_comes_back_hop_by_hop)
{
    std::string text = "REGISTER sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.5:5060;branch=z9hG4bK-r1\r\n"
                       "From: <sip:alice@pbx.test>;tag=f\r\nTo: <sip:alice@pbx.test>\r\nCall-ID: texts-1\r\n"
                       "CSeq: 1 REGISTER\r\nContact: \"Desk, left\" <sip:alice@192.0.2.5:5060>;expires=60\r\n"
                       "Path: <sip:edge1.example;lr>\r\nPath: <sip:edge2.example:5070;lr;ob>\r\n"
                       "Supported: path\r\nContent-Length: 0\r\n\r\n";
    str message_text;
    {
        sip_packet r = received(text);
        message_text = r.text;
        registration_receive(r, true);
    }
    ASSERT_EQ(reg_ins.size(), 1u);
    reg_in& record = reg_ins.begin()->second;
    std::vector<name_addr> hops = record.route.hops();
    ASSERT_EQ(hops.size(), 3u);
    EXPECT_EQ(record.route.size(), 3);
    EXPECT_EQ(text_of(hops[0].get_text()), "<sip:edge1.example;lr>");
    EXPECT_EQ(text_of(hops[1].get_text()), "<sip:edge2.example:5070;lr;ob>");
    EXPECT_EQ(text_of(hops[1].uri().host()), "edge2.example");
    EXPECT_EQ(text_of(hops[2].uri().user()), "alice");
    EXPECT_NE(text_of(hops[2].get_text()).find("\"Desk, left\""), std::string::npos) << text_of(hops[2].get_text());
    expect_own_blocks(record, {&message_text});

    kept_route none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0);
    EXPECT_TRUE(none.hops().empty());
}

// A request waits for the policy and then for the application's answer in
// the record's lists, whole: with two sip Contacts it waits (and is reported)
// once for each, and each held request still has every part of the one that
// came (CSeq, top Via, both Contacts, the To tag it was given), which the
// answer then carries.
TEST_F(registration_texts, held_requests_keep_the_whole_request)
{
    std::string text = "REGISTER sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.5:5060;branch=z9hG4bK-h1\r\n"
                       "From: <sip:alice@pbx.test>;tag=f\r\nTo: <sip:alice@pbx.test>\r\nCall-ID: texts-1\r\n"
                       "CSeq: 7 REGISTER\r\nContact: <sip:alice@192.0.2.5:5060>\r\n"
                       "Contact: <sip:alice@192.0.2.5:5062>\r\nContent-Length: 0\r\n\r\n";
    {
        sip_packet r = received(text);
        registration_receive(r, true);
    }
    ASSERT_EQ(reg_ins.size(), 1u);
    reg_in& record = reg_ins.begin()->second;
    auto expect_whole = [](const std::list<sip_packet>& held, size_t count, const char* where) {
        ASSERT_EQ(held.size(), count) << where;
        for (const sip_packet& h : held) {
            EXPECT_EQ(h.cseq, 7u) << where;
            ASSERT_EQ(h.vias.size(), 1u) << where;
            EXPECT_NE(text_of(h.vias.front()).find("branch=z9hG4bK-h1"), std::string::npos) << where;
            ASSERT_EQ(h.contacts.size(), 2u) << where;
            EXPECT_EQ(text_of(h.contacts[1].uri().port()), "5062") << where;
            EXPECT_FALSE(h.to.tag().empty()) << where;
            EXPECT_EQ(text_of(h.to.tag()), text_of(held.front().to.tag())) << where;
        }
    };
    expect_whole(record.security_pending, 2, "for the policy");
    EXPECT_TRUE(record.register_pending.empty());

    registration_set_policy(str("texts-1"), true, str::null, str("pbx.test"), str("alice"), str::null, false);
    EXPECT_TRUE(record.security_pending.empty());
    EXPECT_EQ(reports, 2);
    expect_whole(record.register_pending, 2, "for the answer");
    str tag = record.register_pending.front().to.tag();

    registration_answer(str("texts-1"), 7, 200, str::null, 60);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().code, 200);
    EXPECT_EQ(sent.back().cseq, 7u);
    EXPECT_EQ(text_of(sent.back().to.tag()), text_of(tag));
    EXPECT_EQ(sent.back().contacts.size(), 2u);
    EXPECT_EQ(record.register_pending.size(), 1u);
}

// The reported values come back as set, and only the very same eleven
// values count as the same: a byte moved from one value to the next, a value
// emptied or lengthened is a change.
TEST(reported_values, same_only_for_the_values_set)
{
    auto values = [](const char* a, const char* b, const char* last) {
        std::vector<str> v(reg_in_reported_count, str("x"));
        v[0] = str(a);
        v[1] = str(b);
        v[reg_in_reported_count - 1] = str(last);
        return v;
    };
    auto as_array = [](const std::vector<str>& v, str (&out)[reg_in_reported_count]) {
        for (int i = 0; i < reg_in_reported_count; i++)
            out[i] = v[(size_t)i];
    };
    str stored[reg_in_reported_count];
    as_array(values("udp:192.0.2.5:5060", "<sip:41@pbx.test>;tag=1", "10:x:"), stored);
    reported_values reported;
    EXPECT_FALSE(reported.same(stored)) << "nothing was set yet";
    reported.set(stored);
    for (int i = 0; i < reg_in_reported_count; i++)
        EXPECT_EQ(reported.value(i), stored[i]) << i;
    EXPECT_TRUE(reported.value(reg_in_reported_count).empty());
    struct {
        const char* a;
        const char* b;
        const char* last;
        bool same;
    } cases[] = {
        {"udp:192.0.2.5:5060", "<sip:41@pbx.test>;tag=1", "10:x:", true},
        {"udp:192.0.2.5:506", "0<sip:41@pbx.test>;tag=1", "10:x:", false},
        {"udp:192.0.2.5:5060", "<sip:41@pbx.test>;tag=1", "10:x", false},
        {"udp:192.0.2.5:5060", "<sip:41@pbx.test>;tag=1", "10:x::", false},
        {"udp:192.0.2.5:5060", "", "10:x:", false},
        {"udp:192.0.2.6:5060", "<sip:41@pbx.test>;tag=1", "10:x:", false},
    };
    for (auto& c : cases) {
        str candidate[reg_in_reported_count];
        as_array(values(c.a, c.b, c.last), candidate);
        EXPECT_EQ(reported.same(candidate), c.same) << c.a << " " << c.b << " " << c.last;
    }
    // Empty values are values too.
    str empty[reg_in_reported_count];
    reported.set(empty);
    EXPECT_TRUE(reported.same(empty));
    EXPECT_FALSE(reported.same(stored));
}

} // namespace registration_texts_test
