// The message model: the three constructors, clear, reset, the generic header
// operations, the lookups across typed and generic headers, the list
// splitters and the comparison of messages.
#include <gtest/gtest.h>

#include "sip/sip_packet.h"
#include "sip_test_util.h"

namespace sip_packet_model_test {

// Builds SIP messages by parsing, from single fields and as replies to a request, then checks what
// each way of building, emptying or editing them sets and leaves. Many tests parse this one INVITE
// into a message of their own, so its details matter to them: two Via values on one line, and two
// Supported lines with a compact k line between them. dump() writes a message out as text, which
// lets the reset test compare a used message with a new one. The last two tests settle which
// fields operator== looks at.
const char* const invite_text =
    "INVITE sip:bob@h SIP/2.0\r\n"
    "Via: SIP/2.0/UDP a;branch=z9hG4bK-1, SIP/2.0/UDP b;branch=z9hG4bK-2\r\n"
    "Route: <sip:r1;lr>\r\nRecord-Route: <sip:rr1;lr>\r\npath: <sip:p1;lr>\r\n"
    "From: <sip:alice@h>;tag=f1\r\nTo: <sip:bob@h>\r\nCall-ID: c1\r\nCSeq: 7 INVITE\r\n"
    "Contact: <sip:alice@10.0.0.1>\r\nSupported: 100rel, replaces\r\nk: timer\r\nSupported: timer\r\n"
    "Authorization: Digest username=\"a\", realm=\"r\"\r\nExpires: 30\r\nContent-Type: text/plain\r\n"
    "Content-Length: 2\r\n\r\nhi";

TEST(sip_packet_model, default_message_is_response_shaped_and_empty)
{
    sip_packet m;
    EXPECT_FALSE(m.is_request);
    EXPECT_EQ(m.code, 0);
    EXPECT_EQ(m.cseq, 0u);
    // A parsed message without a Max-Forwards header keeps this 70: the INVITE above has none, and
    // the header text test still expects 70 from it.
    EXPECT_EQ(m.max_forwards, 70);
    EXPECT_EQ(m.port_index, -1);
    EXPECT_FALSE(m.transport.is_set());
    EXPECT_EQ(m.auth_attempts, 0);
    EXPECT_EQ(m.lifetime, 0);
    EXPECT_FALSE(m.generated_locally || m.ack_of_invite || m.ignore_route || m.secure_only || m.authenticated);
}

TEST(sip_packet_model, request_constructor_takes_its_cseq_method)
{
    name_addr from(str("<sip:a@h>;tag=1")), to(str("<sip:b@h>"));
    // An empty last argument makes the CSeq method follow the request's own method.
    sip_packet own(m_invite, from, to, "cid", str());
    EXPECT_TRUE(own.is_request);
    EXPECT_EQ(text_of(own.cseq_method), "INVITE");
    EXPECT_EQ(own.cseq, 0u);
    EXPECT_EQ(own.max_forwards, 70);
    EXPECT_TRUE(own.request_uri.is_empty());
    // A CSeq method that is given wins over the request's own, so the two can differ.
    sip_packet cancel(m_cancel, from, to, "cid", m_invite);
    EXPECT_EQ(text_of(cancel.method), "CANCEL");
    EXPECT_EQ(text_of(cancel.cseq_method), "INVITE");
}

TEST(sip_packet_model, response_copies_the_dialog_and_routing_fields_only)
{
    // The braces matter: with parentheses this line would declare a function taking a str, not a
    // message.
    sip_packet request{str(invite_text)};
    // The four values set here differ from the defaults, so the checks below can tell a copied
    // field from one left alone: socket and port_index are carried over, peer and transport are
    // not.
    request.socket = "udp:3";
    request.port_index = 17;
    request.peer = ip_adr(str((u8)1, (u8)2, (u8)3, (u8)4), 5060);
    request.transport = sip_transport(sip_transport::udp);
    sip_packet r(180, "Ringing", request);
    EXPECT_FALSE(r.is_request);
    EXPECT_EQ(text_of(r.method), "SIP/2.0");
    EXPECT_EQ(r.code, 180);
    EXPECT_EQ(joined(r.vias), "SIP/2.0/UDP a;branch=z9hG4bK-1|SIP/2.0/UDP b;branch=z9hG4bK-2");
    EXPECT_EQ(r.record_routes.size(), 1u);
    EXPECT_EQ(r.paths.size(), 1u);
    EXPECT_EQ(text_of(r.call_id), "c1");
    EXPECT_EQ(r.cseq, 7u);
    EXPECT_EQ(text_of(r.from.tag()), "f1");
    EXPECT_EQ(text_of(r.socket), "udp:3");
    EXPECT_EQ(r.port_index, 17);
    // Neither the request's value nor the default of 70: the response constructor sets it to 0.
    EXPECT_EQ(r.max_forwards, 0);
    // The INVITE has a Route, a Contact, generic headers, a body, a content type and an Expires,
    // so these being empty shows that they were not copied.
    EXPECT_TRUE(r.routes.empty() && r.contacts.empty() && r.headers.empty());
    EXPECT_TRUE(r.bodies.empty() && r.content_type.empty() && r.expires.empty());
    EXPECT_TRUE(r.peer.adr.empty());
    EXPECT_FALSE(r.transport.is_set());
}

// clear() differs from reset(): it empties what was parsed, but peer, transport, socket,
// port_index and auth_user survive. Code that reuses a message after clear() still sees those old
// values.
TEST(sip_packet_model, clear_keeps_the_transport_context)
{
    sip_packet m{str(invite_text)};
    m.peer = ip_adr(str((u8)1, (u8)2, (u8)3, (u8)4), 5070);
    m.transport = sip_transport(sip_transport::tcp);
    m.socket = "1.2.3.4:5070";
    m.port_index = 3;
    m.auth_user = "u";
    m.clear();
    EXPECT_TRUE(m.text.empty() && m.method.empty() && m.call_id.empty() && m.vias.empty() && m.headers.empty());
    EXPECT_TRUE(m.bodies.empty() && m.contacts.empty() && m.routes.empty() && m.expires.empty());
    EXPECT_TRUE(m.request_uri.is_empty() && m.from.empty());
    EXPECT_EQ(m.cseq, 0u);
    EXPECT_EQ(m.peer.port, 5070);
    EXPECT_TRUE(m.transport.is_tcp());
    EXPECT_EQ(text_of(m.socket), "1.2.3.4:5070");
    EXPECT_EQ(m.port_index, 3);
    EXPECT_EQ(text_of(m.auth_user), "u");
}

// The text fields of a message by name.
const std::pair<const char*, str sip_packet::*> texts[] = {
    {"text", &sip_packet::text},           {"socket", &sip_packet::socket},
    {"received", &sip_packet::received},   {"trunk_name", &sip_packet::trunk_name},
    {"branch", &sip_packet::branch},       {"method", &sip_packet::method},
    {"reason", &sip_packet::reason},       {"call_id", &sip_packet::call_id},
    {"cseq_method", &sip_packet::cseq_method}, {"expires", &sip_packet::expires},
    {"next_hop", &sip_packet::next_hop},   {"destinations", &sip_packet::destinations},
    {"auth_user", &sip_packet::auth_user}, {"auth_pass", &sip_packet::auth_pass},
    {"content_type", &sip_packet::content_type},
};

// Every field of a message as text, the parts of its URIs and name-addrs
// included, so two messages compare field by field.
std::string dump(const sip_packet& m)
{
    std::string out;
    // One name=value line for each entry, so a failed comparison of two dumps shows which field
    // differs.
    auto put = [&out](const char* name, const std::string& value) { out += std::string(name) + "=" + value + "\n"; };
    // The parts are written beside the full text, so a part left behind under an emptied text
    // still shows.
    auto uri = [](const sip_uri& u) {
        return text_of(u.get_text()) + "|" + text_of(u.scheme()) + "|" + text_of(u.user()) + "|" + text_of(u.host()) +
               "|" + text_of(u.port()) + "|" + std::to_string(u.params().size());
    };
    auto party = [&uri](const name_addr& n) {
        return text_of(n.get_text()) + "|" + text_of(n.print()) + "|" + text_of(n.tag()) + "|" +
               text_of(n.display_name()) + "|" + uri(n.uri()) + "|" + std::to_string(n.params().size()) +
               (n.is_angle() ? "|angle" : "") + (n.is_quoted() ? "|quoted" : "");
    };
    // The member access binds tighter than the pointer-to-member operator, so this reads the field
    // of m that t.second points to.
    for (const auto& t : texts)
        put(t.first, text_of(m.*t.second));
    // The list sizes go in as one sum. Against an empty message that is enough, as a sum of 0
    // means that each list is empty; it would not tell one Via and no Route from no Via and one
    // Route.
    const std::pair<const char*, long> numbers[] = {
        {"is_request", m.is_request}, {"peer_port", m.peer.port}, {"transport", m.transport.value},
        {"code", m.code}, {"cseq", m.cseq}, {"max_forwards", m.max_forwards},
        {"generated_locally", m.generated_locally}, {"ack_of_invite", m.ack_of_invite},
        {"ignore_route", m.ignore_route}, {"secure_only", m.secure_only}, {"authenticated", m.authenticated},
        {"auth_attempts", m.auth_attempts}, {"lifetime", m.lifetime}, {"port_index", m.port_index},
        {"lists", (long)(m.vias.size() + m.routes.size() + m.record_routes.size() + m.paths.size() +
                         m.contacts.size() + m.headers.size() + m.sdps.size() + m.bodies.size())},
    };
    for (const auto& n : numbers)
        put(n.first, std::to_string(n.second));
    put("peer", text_of(m.peer.adr));
    put("request_uri", uri(m.request_uri));
    put("from", party(m.from));
    put("to", party(m.to));
    return out;
}

// Moves the fields off their defaults, resets, and expects the dump of a new message. The size
// check is a reminder: a field that dump() does not print could be missed by reset() without any
// comparison here failing.
TEST(sip_packet_model, reset_gives_the_state_of_a_new_message)
{
    // reset() names every field; a field added to the message must be added
    // to reset() and to dump() too.
    EXPECT_EQ(sizeof(sip_packet), 1784u) << "sip_packet changed: check reset() and dump()";
    sip_packet m{str(invite_text)};
    // The INVITE's body is text/plain, so an sdp is added by hand to give reset() one to drop.
    m.sdps.push_back(sdp());
    m.peer = ip_adr(str((u8)1, (u8)2, (u8)3, (u8)4), 5070);
    m.transport = sip_transport(sip_transport::tls);
    // Each field gets its own name as its value, so one that reset() forgets would appear in the
    // dump as, for example, auth_user=auth_user.
    for (const auto& t : texts)
        if (t.second != &sip_packet::text)
            m.*t.second = t.first;
    m.code = 1;
    m.max_forwards = 3;
    m.generated_locally = m.ack_of_invite = m.ignore_route = m.secure_only = m.authenticated = true;
    m.auth_attempts = 2;
    m.lifetime = 9;
    m.port_index = 4;
    m.from.set_display_name("A");
    m.request_uri.set_user("x");
    // Without this check the comparison after reset() could pass merely because dump() saw no
    // change at all.
    ASSERT_NE(dump(m), dump(sip_packet()));
    m.reset();
    EXPECT_EQ(dump(m), dump(sip_packet()));
    // What is built on a reset message reads as on a new one.
    sip_packet fresh;
    // The setters run on both messages because state left inside from, to or request_uri may only
    // come to light once a setter builds on it.
    for (sip_packet* p : {&m, &fresh}) {
        p->from.set_uri(sip_uri(str("sip:a@h")));
        p->to.set_tag("t1");
        p->request_uri.set_host("h2");
    }
    EXPECT_EQ(dump(m), dump(fresh));
}

TEST(sip_packet_model, generic_lookups_by_long_and_compact_name)
{
    sip_packet m{str(invite_text)};
    // The names are matched as they stand in the message, apart from case: k finds the line
    // written with k and is not translated to Supported.
    EXPECT_EQ(text_of(m.get_header("k", str::null)), "timer");
    EXPECT_EQ(text_of(m.get_header("K", str::null)), "timer");
    EXPECT_EQ(m.get_headers("k", str::null).size(), 1u);       // not the Supported headers
    // With both names given, the two Supported lines and the k line make 3; with a null compact
    // name only the 2 long ones count.
    EXPECT_EQ(m.get_headers(c_supported, "k").size(), 3u);
    EXPECT_EQ(m.get_headers(c_supported, str::null).size(), 2u);
    // Split at commas over both Supported headers: the second item keeps its blank.
    EXPECT_EQ(joined(m.get_header_values(c_supported, str::null, true, ',')), "100rel| replaces|timer");
    EXPECT_EQ(joined(m.get_header_values(c_supported, str::null, false, ',')), "100rel, replaces|timer");
    EXPECT_TRUE(m.get_header("X-None", str::null).empty());
}

// Follows the number of headers through adding, replacing and removing; a set replaces every
// header of that name, not just the first.
TEST(sip_packet_model, adding_setting_and_removing_generic_headers)
{
    sip_packet m;
    m.add_header(c_supported, "a");
    m.add_header(c_supported, "k", "b");
    m.add_header("k", "c");
    // The list overload adds one header for each element, so the total is 1 + 1 + 1 + 2 = 5.
    m.add_header(c_allow, std::vector<str>{"INVITE", "BYE"});
    EXPECT_EQ(m.headers.size(), 5u);
    EXPECT_EQ(text_of(m.headers[1].name), "Supported");       // the compact name is ignored
    // With the compact name given, the two Supported headers and the k header all give way to a
    // single one with d.
    m.set_header(c_supported, "k", "d");
    EXPECT_EQ(joined(m.get_header_values(c_supported, "k", false, ',')), "d");
    m.set_header(c_allow, "x");
    EXPECT_EQ(joined(m.get_header_values("allow", str::null, false, ',')), "x");
    m.set_header(c_warning, str::null, std::vector<str>{"1", "2"});
    EXPECT_EQ(joined(m.get_header_values(c_warning, str::null, false, ',')), "1|2");
    m.remove_header(c_warning, str::null);
    EXPECT_TRUE(m.get_header(c_warning, str::null).empty());
    // What remains is the one Supported header and the one Allow header, each left by its
    // set_header call.
    EXPECT_EQ(m.headers.size(), 2u);
}

// The expected answers for one header name: text is what get_header_text returns, list the items
// of get_header_list joined with "|".
struct text_case {
    const char* name;
    const char* text;
    const char* list;
};

TEST(sip_packet_model, header_text_and_list_across_typed_and_generic_fields)
{
    sip_packet m{str(invite_text)};
    // Headers kept as lists (Contact, Route, Record-Route, Path, Via) give no text, only items. A
    // generic header gives its first line as text, while its list is split at commas over all
    // lines of that name: Supported reads "100rel, replaces" as text but has three items.
    // Authorization is not split, as its commas separate parameters. Content-Length gives nothing,
    // although the INVITE carries one.
    const text_case cases[] = {
        {"From", "<sip:alice@h>;tag=f1", "<sip:alice@h>;tag=f1"},
        {"f", "<sip:alice@h>;tag=f1", "<sip:alice@h>;tag=f1"},
        {"t", "<sip:bob@h>", "<sip:bob@h>"},
        {"call-id", "c1", "c1"},
        {"i", "c1", "c1"},
        {"CSeq", "7 INVITE", "7 INVITE"},
        {"c", "text/plain", "text/plain"},
        {"Expires", "30", "30"},
        {"Max-Forwards", "70", "70"},
        {"Content-Length", "", ""},
        {"Contact", "", "sip:alice@10.0.0.1"},
        {"Route", "", "sip:r1;lr"},
        {"Record-Route", "", "sip:rr1;lr"},
        {"Path", "", "sip:p1;lr"},
        {"v", "", "SIP/2.0/UDP a;branch=z9hG4bK-1|SIP/2.0/UDP b;branch=z9hG4bK-2"},
        {"Authorization", "Digest username=\"a\", realm=\"r\"", "Digest username=\"a\", realm=\"r\""},
        {"Supported", "100rel, replaces", "100rel| replaces|timer"},
    };
    for (const text_case& c : cases) {
        EXPECT_EQ(text_of(m.get_header_text(c.name)), c.text) << c.name;
        EXPECT_EQ(joined(m.get_header_list(c.name)), c.list) << c.name;
    }
}

TEST(sip_packet_model, header_parameters)
{
    // Parameter names are matched in any case, so RPORT answers to rport, and the quotes around a
    // value are dropped.
    str via = "SIP/2.0/UDP 10.0.0.1:5060;branch=z9hG4bK-9;RPORT=4000;received=\"1.2.3.4\"";
    EXPECT_EQ(text_of(get_header_param(via, c_branch)), "z9hG4bK-9");
    EXPECT_EQ(text_of(get_header_param(via, c_rport)), "4000");
    EXPECT_EQ(text_of(get_header_param(via, c_received)), "1.2.3.4");
    EXPECT_TRUE(get_header_param(via, c_maddr).empty());
    EXPECT_TRUE(get_header_param("branch=x", c_branch).empty());   // nothing after a ";"
}

TEST(sip_packet_model, list_splitting)
{
    struct row {
        const char* value;
        const char* uris;
    };
    // A comma separates entries only outside quotes and angle brackets. In the first row the
    // commas in "Smith, J" and in x=1,2 are kept, so only the one after the first bracket splits,
    // giving two entries. In the third the escaped quote does not close the name, so its comma
    // does not split either.
    const row rows[] = {
        {"\"Smith, J\" <sip:a@h;x=1,2>, <sip:b@h>", "sip:a@h;x=1,2|sip:b@h"},
        {" , ,  ", ""},
        {"\"a\\\",b\" <sip:c@h>", "sip:c@h"},
        {"sip:d@h ,sip:e@h", "sip:d@h|sip:e@h"},
    };
    for (const row& r : rows) {
        std::vector<name_addr> list;
        split_name_addr_list(list, r.value);
        std::string uris;
        for (const name_addr& n : list)
            uris += (uris.empty() ? "" : "|") + text_of(n.uri().get_text());
        EXPECT_EQ(uris, r.uris) << r.value;
    }
    std::vector<str> vias;
    // The quoted comma stays within the first Via and outer blanks are trimmed. The empty item
    // after b ends the list, so c is not taken.
    split_via_list(vias, " SIP/2.0/UDP a;x=\"1,2\" , SIP/2.0/UDP b,, SIP/2.0/UDP c");
    EXPECT_EQ(joined(vias), "SIP/2.0/UDP a;x=\"1,2\"|SIP/2.0/UDP b");
}

TEST(sip_packet_model, requests_match_on_their_dialog_and_transaction_fields)
{
    sip_packet a{str(invite_text)};
    // Parsed separately, so the two are equal by their contents and not by being copies.
    sip_packet b{str(invite_text)};
    EXPECT_TRUE(a == b);
    b.add_header("X-Other", "1");           // generic headers do not count
    EXPECT_TRUE(a == b);
    // Each pass changes one field of a fresh message, so no difference can hide behind another. A
    // new field in operator== needs a name here and a matching line below.
    const char* changed[] = {"uri", "via", "route", "callid", "fromtag", "totag", "cseq", "cseqmethod", "method"};
    for (const char* what : changed) {
        sip_packet c{str(invite_text)};
        std::string w = what;
        if (w == "uri") c.request_uri.set("sip:carol@h");
        // The first Via and its branch stay as they were; losing the second is enough to make the
        // requests differ.
        if (w == "via") c.vias.pop_back();
        if (w == "route") c.routes.clear();
        if (w == "callid") c.call_id = "c2";
        if (w == "fromtag") c.from.set_tag("f2");
        if (w == "totag") c.to.set_tag("t2");
        if (w == "cseq") c.cseq = 8;
        // The method itself stays INVITE here, which shows that the CSeq method is compared on its
        // own.
        if (w == "cseqmethod") c.cseq_method = "BYE";
        if (w == "method") c.method = "BYE";
        EXPECT_FALSE(a == c) << what;
    }
    sip_packet response(200, "OK", a);
    // Checked in both orders, so the result does not depend on which side is the request.
    EXPECT_FALSE(a == response);
    EXPECT_FALSE(response == a);
}

TEST(sip_packet_model, responses_match_on_branch_tags_and_rseq)
{
    sip_packet request{str(invite_text)};
    // The reason phrases differ on purpose: they play no part in the comparison.
    sip_packet a(183, "Progress", request), b(183, "Other reason", request);
    a.add_header(c_rseq, "1");
    b.add_header(c_rseq, "1");
    EXPECT_TRUE(a == b);
    // Unlike other generic headers, RSeq counts between responses: 1 against 2 makes them differ.
    b.set_header(c_rseq, "2");
    EXPECT_FALSE(a == b);
    sip_packet c(183, "Progress", request);
    c.add_header(c_rseq, "1");
    c.vias[0] = "SIP/2.0/UDP a;branch=z9hG4bK-other";
    EXPECT_FALSE(a == c);
    // The same reason phrase and RSeq as a, so only the code, 180 against 183, sets them apart.
    sip_packet d(180, "Progress", request);
    d.add_header(c_rseq, "1");
    EXPECT_FALSE(a == d);
    // These two are built alike, but without a Via there is no branch to match on, and they must
    // not count as equal.
    sip_packet no_via_a(183, "x", request), no_via_b(183, "x", request);
    no_via_a.vias.clear();
    no_via_b.vias.clear();
    EXPECT_FALSE(no_via_a == no_via_b);
}

} // namespace
