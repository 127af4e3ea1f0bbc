// An outbound leg started as StartDialog starts it sends its INVITE through
// the transaction layer to the target, with the capability headers, the
// ringtone, Diversion, Related-Call-ID and Call-Info in their order, an SDP
// offer, and a Contact whose user is the leg's account.
#include "tests/media/leg_fixture.h"

#include "settings/process_state.h"

namespace leg_invite_headers_test {

class leg_invite_headers : public leg_test {};

TEST_F(leg_invite_headers, capability_and_leg_headers_in_order)
{
    leg_peer callee;
    set_setting_raw(setting_app_user_agent, str("unit-PBX"));
    fake_provisioning::tones()[str("bell")].vendors.push_back({str(), 0, str("<http://tones/{to-uri}>")});
    outbound_leg_request r = leg_to(callee, "inv-order");
    r.username = str("2001");
    r.alert_info = str("bell");
    r.diversion = str("<sip:4000@pbx.example>;reason=unconditional");
    r.related_call_id = str("other-leg");
    r.picture = str("http://pics/alice.png");
    ASSERT_GE(call_port_start_outbound_leg(r), 0);

    std::string invite = callee.receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    EXPECT_EQ(start_line(invite), "INVITE " + callee.uri("3001") + " SIP/2.0");
    std::vector<std::string> order;
    for (const std::string& l : header_lines(invite)) {
        std::string name = l.substr(0, l.find(':'));
        if (name != "Via" && name != "From" && name != "To" && name != "Call-ID" && name != "CSeq" &&
            name != "Max-Forwards" && name != "Contact" && name != "Content-Type" && name != "Content-Length")
            order.push_back(l);
    }
    std::vector<std::string> expected = {
        "Supported: 100rel, replaces, norefersub",
        "Allow-Events: refer",
        "Allow: INVITE, ACK, CANCEL, BYE, REFER, PRACK, INFO, UPDATE",
        "Accept: application/sdp",
        std::string("User-Agent: unit-PBX/") + pbx_version,
        "Alert-Info: <http://tones/" + callee.uri("3001") + ">",
        "Diversion: <sip:4000@pbx.example>;reason=unconditional",
        "Related-Call-ID: other-leg",
        "Call-Info: <http://pics/alice.png>;purpose=icon",
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(header(invite, "Content-Type"), "application/sdp");
    EXPECT_EQ(body_of(invite).compare(0, 4, "v=0\r"), 0) << body_of(invite);
    EXPECT_EQ(header(invite, "CSeq").substr(header(invite, "CSeq").find(' ') + 1), "INVITE");
    // The Contact user is the account; the host waits for the interface.
    std::string contact = header(invite, "Contact");
    EXPECT_EQ(contact.compare(0, 20, "<sip:2001@127.0.0.1:"), 0) << contact;
    call_port& cp = call_ports[find_call_port(str("inv-order"), str("ltag"), str())];
    EXPECT_TRUE(cp.invite_outstanding);
    EXPECT_EQ(cp.oa_state, 3);
    EXPECT_EQ(text(cp.last_invite.method), "INVITE");
}

// A Diversion goes to a trunk only when the leg follows redirects; the
// Contact user falls back to the From's user when the account holds "@".
TEST_F(leg_invite_headers, diversion_on_trunks_and_contact_user)
{
    struct row {
        const char* trunk;
        bool accept_redirect;
        const char* username;
        bool diversion_sent;
        const char* contact_user;
    };
    const row rows[] = {
        {"", false, "2001", true, "2001"},
        {"carrier", false, "2001", false, "2001"},      // the provider did not ask for it
        {"carrier", true, "alice@pbx.example", true, "2001"},  // "@": the From's user
        {"", false, "", true, "2001"},
    };
    leg_fixture_state::trunks["carrier"] = trunk_leg_binding();
    leg_peer callee;
    int n = 0;
    for (const row& w : rows) {
        std::string call_id = "div-" + std::to_string(n++);
        outbound_leg_request r = leg_to(callee, call_id.c_str());
        r.trunk = str(w.trunk);
        r.accept_redirect = w.accept_redirect;
        r.username = str(w.username);
        r.diversion = str("<sip:4000@pbx.example>");
        ASSERT_GE(call_port_start_outbound_leg(r), 0);
        std::string invite = callee.receive_method("INVITE");
        ASSERT_FALSE(invite.empty()) << call_id;
        EXPECT_EQ(header_values(invite, "Diversion").size(), w.diversion_sent ? 1u : 0u) << call_id;
        std::string contact = header(invite, "Contact");
        EXPECT_EQ(contact.substr(0, contact.find('@')), std::string("<sip:") + w.contact_user) << call_id;
    }
}

} // namespace leg_invite_headers_test
