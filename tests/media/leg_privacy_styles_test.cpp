// The caller identity and privacy a leg signals, chosen by its privacy style,
// as the peer sees them in the captured request; and the charging vector of
// a trunk leg.
#include "tests/media/leg_fixture.h"

namespace leg_privacy_styles_test {

class leg_privacy_styles : public leg_test {};

const char* const alice = "\"Alice\" <sip:2001@pbx.example>;tag=ltag";
const char* const reception = "\"Reception\" <sip:+4930123@carrier.example>";
const char* const reception_tagged = "\"Reception\" <sip:+4930123@carrier.example>;tag=ltag";
const char* const anonymous = "\"Anonymous\" <sip:thisis@anonymous.invalid>;tag=ltag";

struct privacy_row {
    const char* style;
    bool identity;
    bool privacy;
    bool inbound;       // the leg came in: a BYE is checked in place of the INVITE
    const char* from;
    const char* rpid;   // "" for none, and so on
    const char* ppi;
    const char* pai;
    const char* privacy_header;
};

const privacy_row privacy_rows[] = {
    // Remote-Party-ID: the former From without tag, the From becomes the identity.
    {"RPI", true, true, false, reception_tagged,
     "\"Alice\" <sip:2001@pbx.example>;party=calling;screen=yes;privacy=full", "", "", ""},
    {"true", true, false, true, reception_tagged, "\"Alice\" <sip:2001@pbx.example>;party=called;screen=yes", "",
     "", ""},
    {"rpi", false, true, false, alice, "", "", "", ""},            // nothing to show without an identity
    {"nohide", true, true, false, alice, "", reception, "", "id"},  // the From stays
    {"false", true, false, false, reception_tagged, "", "", "", ""},
    {"FALSE", true, true, false, anonymous, "", "", "", ""},
    {"", false, true, false, anonymous, "", "", "", "id"},
    {"rfc3325", true, false, false, alice, "", reception, "", ""},
    {"carrier-style", true, false, false, alice, "", "", reception, ""},
    {"", true, true, false, anonymous, "", "", reception, "id"},
};

TEST_F(leg_privacy_styles, each_style_on_the_captured_request)
{
    leg_peer callee;
    int n = 0;
    for (const privacy_row& w : privacy_rows) {
        std::string call_id = "privacy-" + std::to_string(n++);
        outbound_leg_request r = leg_to(callee, call_id.c_str());
        r.privacy_style = str(w.style);
        if (w.identity)
            r.identity = str(reception);
        r.privacy = w.privacy;
        int slot = call_port_start_outbound_leg(r);
        ASSERT_GE(slot, 0);
        std::string sent = callee.receive_method("INVITE");
        if (w.inbound) {
            call_ports[slot].inbound = true;
            call_port_send_bye(call_ports[slot]);
            sent = callee.receive_method("BYE");
        }
        ASSERT_FALSE(sent.empty()) << call_id;
        EXPECT_EQ(header(sent, "From"), w.from) << call_id;
        EXPECT_EQ(header(sent, "Remote-Party-ID"), w.rpid) << call_id;
        EXPECT_EQ(header(sent, "P-Preferred-Identity"), w.ppi) << call_id;
        EXPECT_EQ(header(sent, "P-Asserted-Identity"), w.pai) << call_id;
        EXPECT_EQ(header(sent, "Privacy"), w.privacy_header) << call_id;
        // The port's own party never changes.
        EXPECT_EQ(text(call_ports[slot].local_party.print()), alice) << call_id;
    }
}

TEST_F(leg_privacy_styles, a_trunk_leg_carries_its_charging_vector_only_when_complete)
{
    trunk_leg_binding full;
    full.icid_value = str("icid-1");
    full.first_domain = str("ims.example");
    trunk_leg_binding half;
    half.icid_value = str("icid-2");
    leg_fixture_state::trunks["full"] = full;
    leg_fixture_state::trunks["half"] = half;
    leg_peer callee;
    outbound_leg_request r = leg_to(callee, "pcv-full");
    r.trunk = str("full");
    ASSERT_GE(call_port_start_outbound_leg(r), 0);
    std::string invite = callee.receive_method("INVITE");
    EXPECT_EQ(header(invite, "P-Charging-Vector"),
              "icid-value=icid-1;icid-generated-at=127.0.0.1;orig-ioi=ims.example");

    r = leg_to(callee, "pcv-half");
    r.trunk = str("half");
    ASSERT_GE(call_port_start_outbound_leg(r), 0);
    invite = callee.receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    EXPECT_TRUE(header_values(invite, "P-Charging-Vector").empty());
}

} // namespace leg_privacy_styles_test
