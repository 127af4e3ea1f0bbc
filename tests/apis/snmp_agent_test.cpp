// The SNMP agent in-process, over the real tables and settings: the value of
// every object of the subtree, trunk rows and their legs, the objects left
// out, the answer's BER structure, requests with long-form lengths, and the
// trust check; every cut of a valid request gets no answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apis/ber.h"
#include "apis/snmp_agent.h"
#include "apis/snmp_counter_hooks.h"
#include "net/access_list.h"
#include "calls/call_ending.h"
#include "calls/system_events.h"
#include "db/column_names.h"
#include "runtime/encoding.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "sip/receive_filter.h"
#include "sip/sip_socket_send.h"
#include "tests/common/log_capture.h"
#include "tests/db/schema_test_support.h"

namespace snmp_agent_test {

// This and the next three functions stand in for the live counters behind objects 6 to 9. Their
// values are all different, so a mixed-up hook shows: 37 is expected as 25 in hex, 12 as 0C, then
// 03 and 01.
int load_sample()
{
    return 37;
}
int sent()
{
    return 12;
}
int failed()
{
    return 3;
}
int last_failed()
{
    return 1;
}

// The OID element of 1.3.6.1.4.1.32473.1 followed by the given arcs (each
// below 128).
str oid(const std::vector<int>& arcs)
{
    // 2B is 1 * 40 + 3 for the arcs 1.3. 32473 takes three base-128 bytes, 81 FD 59: 1 * 16384 +
    // 125 * 128 + 89, with the top bit set on all but the last.
    str content = from_hex(str("2B0601040181FD5901"));
    for (int a : arcs)
        content.append((char)a);
    str element;
    ber_append_element(element, 0x06, content);
    return element;
}

// A request: version, community, PDU tag, request-id 0x1234, the bindings
// with NULL values.
str request(int version, const str& community, int pdu_tag, const std::vector<str>& oids)
{
    // The message is built from the inside out, because an element's length stands before its
    // content and so the content must be complete first.
    str bindings;
    for (const str& o : oids) {
        str binding = o;
        // 0500 is NULL, the value a GET carries for each object it asks for.
        binding.append(from_hex(str("0500")));
        ber_append_element(bindings, 0x30, binding);
    }
    // Request-id 0x1234, error-status 0 and error-index 0; bindings_of() expects the same ten
    // bytes back in an answer.
    str pdu = from_hex(str("02021234020100020100"));
    ber_append_element(pdu, 0x30, bindings);
    str message((u8)0x02, (u8)0x01, (u8)version);
    ber_append_element(message, 0x04, community);
    ber_append_element(message, pdu_tag, pdu);
    str out;
    ber_append_element(out, 0x30, message);
    return out;
}

// A valid request as SetUp configures the agent: version 0 is SNMPv1, 0xA0 is GetRequest and the
// community is the configured one. Tests that need one of these wrong call request() directly.
str get(const std::vector<str>& oids)
{
    return request(0, "tocsin", 0xA0, oids);
}

// The bindings of an answer, after its structure was checked: each binding
// as "OID-element-hex=value".
std::vector<std::string> bindings_of(const str& answer, const str& community)
{
    // The elements are read in sequence, each starting where the one before ended. EXPECT is used
    // because ASSERT cannot leave a function that returns a value. An answer without bindings
    // gives an empty vector.
    std::vector<std::string> out;
    ber_element message, version, name, pdu, id, status, index, list;
    EXPECT_TRUE(ber_read_element(answer, 0, answer.length(), message));
    EXPECT_EQ(message.tag, 0x30);
    // The message has to fill the answer exactly, with no bytes after it.
    EXPECT_EQ(message.end, answer.length());
    EXPECT_TRUE(ber_read_element(answer, message.content, message.end, version));
    // Two bytes before the content are tag and length, which holds as long as the length is in
    // short form.
    EXPECT_EQ(answer.substr(version.content - 2, 3), str((u8)2, (u8)1, (u8)0));
    EXPECT_TRUE(ber_read_element(answer, version.end, message.end, name));
    EXPECT_EQ(answer.substr(name.content, name.length), community);
    EXPECT_TRUE(ber_read_element(answer, name.end, message.end, pdu));
    EXPECT_EQ(pdu.tag, 0xA2);
    EXPECT_EQ(pdu.end, message.end);
    EXPECT_TRUE(ber_read_element(answer, pdu.content, pdu.end, id));
    EXPECT_EQ(answer.substr(id.content - 2, 4), from_hex(str("02021234")));
    EXPECT_TRUE(ber_read_element(answer, id.end, pdu.end, status));
    EXPECT_TRUE(ber_read_element(answer, status.end, pdu.end, index));
    // Six bytes starting at the tag of error-status cover both fields, so this checks that
    // error-status and error-index are 0.
    EXPECT_EQ(answer.substr(status.content - 2, 6), from_hex(str("020100020100")));
    // Without a list its positions mean nothing, so a marker is returned that equals no expected
    // binding.
    if (!ber_read_element(answer, index.end, pdu.end, list))
        return {"<no list>"};
    EXPECT_EQ(list.tag, 0x30);
    EXPECT_EQ(list.end, pdu.end);
    for (int at = list.content; at < list.end;) {
        ber_element binding, name_element, value;
        // The order of the conditions matters: each read uses the positions found by the one
        // before. The value must end where its binding ends and be an INTEGER, tag 0x02.
        if (!ber_read_element(answer, at, list.end, binding) ||
            !ber_read_element(answer, binding.content, binding.end, name_element) ||
            !ber_read_element(answer, name_element.end, binding.end, value) || value.end != binding.end ||
            value.tag != 0x02) {
            out.push_back("<bad binding>");
            break;
        }
        // The OID is taken with its tag and length, the value as content only; bound() has to
        // write the same form.
        str h = to_hex(answer.substr(binding.content, name_element.end - binding.content), true);
        str v = to_hex(answer.substr(value.content, value.length), true);
        out.push_back(std::string(h.data(), (size_t)h.length()) + "=" + std::string(v.data(), (size_t)v.length()));
        at = binding.end;
    }
    return out;
}

// value_hex is the bare content in upper case, for example "00C8", to match what bindings_of()
// produces.
std::string bound(const str& oid_element, const char* value_hex)
{
    str h = to_hex(oid_element, true);
    return std::string(h.data(), (size_t)h.length()) + "=" + value_hex;
}

// The fixture changes counters, hooks and settings that outlive a single test. SetUp saves the old
// counters and blacklist limits in the members, and TearDown puts them back, so that the next test
// does not start with this one's numbers.
class snmp_agent : public schema_test {
protected:
    ip_adr manager{str((u8)127, (u8)0, (u8)0, (u8)1), 40161};
    uint64_t old_unanswered = 0, old_answered = 0;
    int old_receive = 0, old_transmit = 0;
    str old_attempts, old_expires;

    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        log_capture_start();
        set_log_category(7, true);
        // The spaces at both ends belong to the test data: the list must still be split into its
        // two entries.
        set_setting_raw(setting_snmp_trusted_ip, str(" 10.0.0.0/8 localhost "));
        set_setting_raw(setting_ip_snmp_community, str("tocsin"));
        old_unanswered = ended_calls_unanswered.load();
        old_answered = ended_calls_answered.load();
        old_receive = sip_receive;
        old_transmit = sip_transmit;
        snmp_counters = snmp_counter_hooks{load_sample, sent, failed, last_failed};
        // Wrong communities counted in an earlier test would otherwise bring a sender closer to
        // being silenced here.
        snmp_reset_guessing();
        // Both limits are read before they are overwritten, for TearDown. Four attempts leave room
        // for the two requests with a wrong community or version that the rejections test sends
        // from manager, so that it is not silenced midway.
        old_attempts = get_setting(setting_blacklist_attempts);
        old_expires = get_setting(setting_blacklist_expires);
        set_setting_raw(setting_blacklist_attempts, str("4"));
        set_setting_raw(setting_blacklist_expires, str("3600"));
    }

    void TearDown() override
    {
        // Empty hooks, so nothing calls this file's functions after the test.
        snmp_counters = {};
        ended_calls_unanswered = old_unanswered;
        ended_calls_answered = old_answered;
        sip_receive = old_receive;
        sip_transmit = old_transmit;
        set_setting_raw(setting_snmp_trusted_ip, str(""));
        snmp_reset_guessing();
        set_setting_raw(setting_blacklist_attempts, old_attempts);
        set_setting_raw(setting_blacklist_expires, old_expires);
        schema_test::TearDown();
    }

    // Without a column the rows stay empty, which is enough for objects that only count rows.
    static void rows(table& t, int count, const char* column = nullptr, const char* value = nullptr)
    {
        for (int i = 0; i < count; i++) {
            int row = t.new_row(false);
            if (column)
                t.set(row, column, value, false, false);
        }
    }

    // Writes to the given row number rather than to a new row, so that the trunk gets the number
    // that the legs and the requested OID name.
    static void trunk(int row, const char* type, const char* status)
    {
        trunks.set(row, column::type, type, false, false);
        trunks.set(row, column::status, status, false, false);
    }

    // Forgets the lines so far and logs a heading, so that the log's repeat
    // suppression never folds a case's line into the one before.
    static std::string start_case(int n)
    {
        log_capture_start();
        // The category is switched on again after the capture restarts, in the same order as in
        // SetUp.
        set_log_category(7, true);
        std::string heading = "Case " + std::to_string(n);
        log_message(0, 0, str(heading.c_str()), str::null);
        // The caller expects the heading as the first captured line, followed by just the lines of
        // its own case.
        return heading;
    }

    // "<no answer>" keeps a refused request apart from one answered with an empty list, which
    // comes back as an empty vector. The community is fixed here, so a test with another one calls
    // bindings_of() itself.
    std::vector<std::string> answer_to(const str& req)
    {
        str answer;
        if (!snmp_make_answer(req, manager, answer))
            return {"<no answer>"};
        return bindings_of(answer, "tocsin");
    }
};

TEST_F(snmp_agent, every_object_of_the_subtree)
{
    rows(cobjs, 2);
    rows(registrations, 1);
    rows(messages, 3);
    // Two legs on trunk 3 and two on none: object 13 counts all 4, object 14.3 only the 2 of its
    // trunk.
    rows(legs, 2, "trunk", "3");
    rows(legs, 2);
    // Both trunks have a status, but object 15 is expected for the "register" one only; 15.5, the
    // "gateway", is left out.
    trunk(3, "register", "7");
    trunk(5, "gateway", "4");
    // Both values have the top bit of their byte set, so they need a leading zero to stay
    // positive: 200 becomes 00C8 and 128 becomes 0080.
    ended_calls_unanswered = 200;
    ended_calls_answered = 128;
    // 70000 is 0x011170, a three-byte value that needs no leading zero.
    sip_receive = 70000;
    sip_transmit = 5;
    rtp_timeout_count = 9;
    call_timeout_count = 0;
    struct item {
        std::vector<int> arcs;
        const char* value;      // nullptr: left out
    };
    // A trailing 0 is optional for object 13 and for a row of 14. Trunk 5 exists without legs and
    // gives 0, while trunk 9 does not exist and is left out, so the two must not be confused.
    const item items[] = {
        {{1, 0}, "02"},     {{2, 0}, "01"},      {{3, 0}, "03"},   {{4, 0}, "00C8"},  {{5, 0}, "0080"},
        {{6, 0}, "25"},     {{7, 0}, "0C"},      {{8, 0}, "03"},   {{9, 0}, "01"},    {{10, 0}, "011170"},
        {{11, 0}, "05"},    {{13, 0}, "04"},     {{13}, "04"},     {{14, 3}, "02"},   {{14, 3, 0}, "02"},
        {{14, 5}, "00"},    {{14, 9}, nullptr},  {{14}, nullptr},  {{15, 3}, "07"},   {{15, 5}, nullptr},
        {{15, 9}, nullptr}, {{17, 0}, "09"},     {{18, 0}, "00"},  {{0}, nullptr},    {{0, 0}, nullptr},
        {{19, 0}, nullptr}, {{127, 0}, nullptr}, {{}, nullptr},
    };
    // An object that is left out still brings an answer, with an empty list, which is not the same
    // as "<no answer>".
    for (const item& i : items) {
        str o = oid(i.arcs);
        std::vector<std::string> expected;
        if (i.value)
            expected.push_back(bound(o, i.value));
        EXPECT_EQ(answer_to(get({o})), expected) << to_hex(o, true).data();
    }
    // Several at once: the known ones in request order.
    EXPECT_EQ(answer_to(get({oid({13, 0}), oid({19}), oid({1, 0})})),
              (std::vector<std::string>{bound(oid({13, 0}), "04"), bound(oid({1, 0}), "02")}));
    EXPECT_TRUE(log_capture_has("SNMP: Unknown ID 0"));
    // The log shows the whole element: tag 06, length 0B for 11 bytes, nine bytes of prefix, then
    // 13 00 for the arcs 19 and 0.
    EXPECT_TRUE(log_capture_has("SNMP: Received unknown object identifier 060B2B0601040181FD59011300"));
}

TEST_F(snmp_agent, uptime_and_objects_of_an_empty_hook)
{
    rtimestamp old_start = start_time;
    // The start is moved back by an hour, so the uptime is 3600 seconds, 0E10 in hex.
    start_time = rtimestamp(rtimestamp::now().ns - rtimestamp::from_seconds(3600).ns);
    EXPECT_EQ(answer_to(get({oid({16, 0})})), std::vector<std::string>{bound(oid({16, 0}), "0E10")});
    // start_time is shared, so it is restored within the test; the check above is an EXPECT, which
    // cannot skip this line.
    start_time = old_start;
    // Without hooks objects 6 to 9 have no source: they are left out, not reported as 0.
    snmp_counters = {};
    EXPECT_EQ(answer_to(get({oid({6, 0}), oid({7, 0}), oid({8, 0}), oid({9, 0})})), std::vector<std::string>{});
}

TEST_F(snmp_agent, an_answer_of_many_bindings_uses_long_form_lengths)
{
    std::vector<str> oids;
    // An answered binding here takes 18 bytes: 13 for the OID, 3 for the value, 2 for its own
    // header. Twenty make 360, more than one length byte can hold, so the message begins with 30
    // 82.
    for (int i = 0; i < 20; i++)
        oids.push_back(oid({1, 0}));
    // 60 bytes is long but still below 128, so the community keeps its short-form length.
    str community(std::string(60, 'c').data(), 60);
    set_setting_raw(setting_ip_snmp_community, community);
    str answer;
    ASSERT_TRUE(snmp_make_answer(request(0, community, 0xA0, oids), manager, answer));
    EXPECT_EQ(answer.at(0), 0x30);
    EXPECT_EQ(answer.at(1), 0x82);
    EXPECT_EQ(bindings_of(answer, community).size(), 20u);
}

TEST_F(snmp_agent, an_answer_past_one_datagram_is_too_big_with_the_request_bindings)
{
    // 3600 bindings: 64 830 bytes, still one datagram, answered in full.
    std::vector<str> oids(3600, oid({13, 0}));
    str answer;
    ASSERT_TRUE(snmp_make_answer(get(oids), manager, answer));
    // 65507 is the largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of UDP
    // header.
    EXPECT_LE(answer.length(), 65507);
    std::vector<std::string> bound = bindings_of(answer, "tocsin");
    ASSERT_EQ(bound.size(), 3600u);
    // The last binding equals the first, so the end of the list is as complete as its start.
    EXPECT_EQ(bound.back(), bound.front());

    // 3700 bindings would make 66 630 bytes: error-status tooBig (1),
    // error-index 0 and the bindings as they were asked, so the answer is the
    // request with the PDU tag and the error-status changed.
    oids.resize(3700, oid({13, 0}));
    // An asked binding is one byte shorter than an answered one, since NULL takes 2 bytes and the
    // value 3. So 3700 of them are 62 900 bytes and fit into a datagram, although the answered
    // ones do not.
    str asked = get(oids);
    ASSERT_TRUE(snmp_make_answer(asked, manager, answer));
    EXPECT_LE(answer.length(), 65507);
    ASSERT_EQ(answer.length(), asked.length());
    ber_element message, pdu;
    ASSERT_TRUE(ber_read_element(answer, 0, answer.length(), message));
    int pdu_at = message.content + 3 + 2 + 6;   // version, community "tocsin"
    ASSERT_TRUE(ber_read_element(answer, pdu_at, message.end, pdu));
    EXPECT_EQ(pdu.tag, 0xA2);
    EXPECT_EQ(answer.substr(pdu.content, 10), from_hex(str("02021234020101020100")));
    str expected = asked;
    // Everything up to the PDU, the new tag, the PDU's old length bytes, the ten changed bytes and
    // the untouched list. pdu.content - pdu_at - 1 is the size of the length field, here 3: 0x82
    // and two bytes.
    expected = expected.left(pdu_at) + str((u8)0xA2, 1) + asked.substr(pdu_at + 1, pdu.content - pdu_at - 1) +
               from_hex(str("02021234020101020100")) + asked.substr(pdu.content + 10);
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of over 60 000
    // bytes.
    EXPECT_TRUE(answer == expected);
}

TEST_F(snmp_agent, requests_with_long_form_lengths_are_read)
{
    // The list, the binding, the PDU and the message with 0x81 lengths.
    str list;
    str binding = oid({13, 0});
    binding.append(from_hex(str("0500")));
    // 0x81 says that one length byte follows, so the 15-byte binding gets 30 81 0F where the short
    // form is 30 0F. The headers are put together by hand to get this longer form for small
    // lengths.
    list.append(from_hex(str("3081")));
    list.append((char)binding.length());
    list.append(binding);
    str pdu = from_hex(str("02021234020100020100"));
    pdu.append(from_hex(str("3081")));
    pdu.append((char)list.length());
    pdu.append(list);
    // 04 81 06 is the community's tag with its length 6 in long form, the one difference that
    // decides the first request below.
    str message = from_hex(str("02010004810674" "6F6373696E"));
    message.append(from_hex(str("A081")));
    message.append((char)pdu.length());
    message.append(pdu);
    str long_form = from_hex(str("3081"));
    long_form.append((char)message.length());
    long_form.append(message);
    // One leg, so that object 13 has the value 01 in the answer.
    rows(legs, 1);
    // A community with a long-form length is not the configured prefix.
    EXPECT_EQ(answer_to(long_form), std::vector<std::string>{"<no answer>"});
    EXPECT_TRUE(log_capture_has("SNMP: Expecting SNMPv1 community ******** (packet ignored)"));
    // With the community's length short, the rest in long form: answered.
    str mixed = from_hex(str("0201000406746F6373696E"));
    mixed.append(from_hex(str("A081")));
    mixed.append((char)pdu.length());
    mixed.append(pdu);
    // The outer length uses two bytes, the first of them 0: 30 82 00 2D for 45 bytes. A leading
    // zero in a length has to be accepted.
    str outer = from_hex(str("3082"));
    outer.append((char)0);
    outer.append((char)mixed.length());
    outer.append(mixed);
    EXPECT_EQ(answer_to(outer), std::vector<std::string>{bound(oid({13, 0}), "01")});
}

TEST_F(snmp_agent, cut_and_malformed_requests_get_no_answer)
{
    str whole = get({oid({1, 0}), oid({13, 0})});
    str answer;
    // The uncut request is answered first, which shows that the refusals below come from the cut
    // and not from the request itself.
    ASSERT_TRUE(snmp_make_answer(whole, manager, answer));
    // From the empty request up to the one that lacks only its last byte.
    for (int n = 0; n < whole.length(); n++)
        EXPECT_FALSE(snmp_make_answer(whole.left(n), manager, answer)) << n;
    // Four length bytes, a length past the end, the PDU's list missing.
    for (const char* hex_text : {"30840000001A0201000406746F6373696EA00D02021234020100020100300000",
                                 "30FF0201000406746F6373696EA00D02021234020100020100300000",
                                 "30160201000406746F6373696EA00902021234020100020100",
                                 "30180201000406746F6373696EA00B020212340201000201003084"}) {
        EXPECT_FALSE(snmp_make_answer(from_hex(str(hex_text)), manager, answer)) << hex_text;
    }
    EXPECT_TRUE(log_capture_has("SNMP: Not a SNMP PDU (packet ignored)"));
}

TEST_F(snmp_agent, rejections_and_their_log_lines)
{
    str answer;
    // The first request lacks the outer 0x30 element. "Tocsin" shows that case counts. Version 1
    // with the right community is refused with the same line as a wrong community. 0xA1 is
    // GetNextRequest and 0xA3 SetRequest, both valid SNMP but not served.
    struct item {
        str req;
        const char* logged;
    };
    const item items[] = {
        {from_hex(str("0201000406746F6373696E")), "SNMP: Not a SNMP PDU (packet ignored)"},
        {request(0, "Tocsin", 0xA0, {oid({1, 0})}), "SNMP: Expecting SNMPv1 community ******** (packet ignored)"},
        {request(1, "tocsin", 0xA0, {oid({1, 0})}), "SNMP: Expecting SNMPv1 community ******** (packet ignored)"},
        {request(0, "tocsin", 0xA1, {oid({1, 0})}), "SNMP: Expecting GET (packet ignored)"},
        {request(0, "tocsin", 0xA3, {oid({1, 0})}), "SNMP: Expecting GET (packet ignored)"},
    };
    // n runs on through both loops, so no two headings are equal.
    int n = 0;
    for (const item& i : items) {
        std::string heading = start_case(++n);
        EXPECT_FALSE(snmp_make_answer(i.req, manager, answer));
        // The whole capture is compared: exactly one line per refusal, with the community masked.
        EXPECT_EQ(log_capture_lines(), (std::vector<std::string>{heading, i.logged}));
    }
    // Trust: a network, "localhost", a single address; an empty list trusts nobody.
    struct source {
        const char* list;
        const char* address;
        bool trusted;
    };
    const source sources[] = {{" 10.0.0.0/8 localhost ", "10.1.2.3", true},
                              {" 10.0.0.0/8 localhost ", "127.0.0.1", true},
                              {" 10.0.0.0/8 localhost ", "127.0.0.2", false},
                              {"192.0.2.7", "192.0.2.7", true},
                              {"192.0.2.7", "192.0.2.8", false},
                              {"", "127.0.0.1", false}};
    for (const source& s : sources) {
        // The list is replaced for each source, so a change takes effect with the next request.
        set_setting_raw(setting_snmp_trusted_ip, str(s.list));
        std::string heading = start_case(++n);
        ip_adr from(string_to_ip(str(s.address)), 3333);
        EXPECT_EQ(snmp_make_answer(get({oid({1, 0})}), from, answer), s.trusted) << s.list << " " << s.address;
        // A trusted request must log nothing beyond the heading; a refused one logs the sender
        // with its port.
        std::vector<std::string> expected = {heading};
        if (!s.trusted)
            expected.push_back("SNMP: Received packet from non-trusted source " + std::string(s.address) + ":3333");
        EXPECT_EQ(log_capture_lines(), expected);
    }
}

// Wrong communities are counted per sender for the agent alone: the one
// that reaches blacklist_attempts silences that sender (one line) for
// blacklist_expires seconds; another manager is still answered, and the IP
// access list, which decides the sender's SIP, is not touched.
TEST_F(snmp_agent, wrong_communities_silence_one_manager_only)
{
    // Overrides the 4 from SetUp, so the third wrong community is the one that silences.
    set_setting_raw(setting_blacklist_attempts, str("3"));
    ip_adr guesser(string_to_ip(str("10.1.2.3")), 5000), other(string_to_ip(str("10.1.2.4")), 5000);
    const std::string listed = "SNMP: No answers to 10.1.2.3 for 600 s after 3 wrong communities";
    const std::string wrong_line = "SNMP: Expecting SNMPv1 community ******** (packet ignored)";
    struct step {
        const ip_adr* from;
        const char* community;
        bool answered;
        std::vector<std::string> logged;
    };
    // With 600 s, guess1 counts 1, the right community is answered but does not clear the count,
    // guess2 makes 2 and guess3 makes 3, which adds the second log line. After that the guesser
    // gets neither answer nor log line, even with the right community. The other address starts
    // its own count at 1.
    struct row {
        const char* expires;
        std::vector<step> steps;
    } rows[] = {
        {"600",
         {{&guesser, "guess1", false, {wrong_line}},
          {&guesser, "tocsin", true, {}},
          {&guesser, "guess2", false, {wrong_line}},
          {&guesser, "guess3", false, {wrong_line, listed}},
          {&guesser, "tocsin", false, {}},
          {&guesser, "guess4", false, {}},
          {&other, "tocsin", true, {}},
          {&other, "guess1", false, {wrong_line}}}},
        // A period of 0 blocks nothing.
        {"0",
         {{&guesser, "guess1", false, {wrong_line}},
          {&guesser, "guess2", false, {wrong_line}},
          {&guesser, "guess3", false, {wrong_line}},
          {&guesser, "tocsin", true, {}}}},
    };
    int n = 0;
    for (const row& r : rows) {
        // Needed between the rows: the guesser is still silenced from the first one, and the
        // second expects its first wrong community to be logged.
        snmp_reset_guessing();
        set_setting_raw(setting_blacklist_expires, str(r.expires));
        for (const step& st : r.steps) {
            std::string heading = start_case(++n);
            str answer;
            str asked = request(0, str(st.community), 0xA0, {oid({1, 0})});
            EXPECT_EQ(snmp_make_answer(asked, *st.from, answer), st.answered)
                << heading << " " << st.community;
            std::vector<std::string> expected = {heading};
            expected.insert(expected.end(), st.logged.begin(), st.logged.end());
            EXPECT_EQ(log_capture_lines(), expected);
        }
        // Checked after each row: even the silenced guesser is still allowed by the IP access
        // list.
        EXPECT_EQ(access_list_allows(guesser.adr), 1);
    }
}

}  // namespace snmp_agent_test
