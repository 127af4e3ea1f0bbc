// tests/media/leg_dialog_fixture.h -- an inbound leg whose caller is a real
// UDP peer, requests of the caller's dialog written as SIP text and parsed,
// and every event the leg sends upward (DialogHangup, DialogHold,
// DialogRefer, CMC, DialogRec, AdminEmail, DialogDTMF)
// recorded as one line each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/call_port_hooks.h"
#include "media/leg_answers.h"
#include "media/leg_dialog_requests.h"
#include "media/leg_sdp.h"
#include "tests/media/leg_fixture.h"

namespace leg_dialog_fixture_events {
inline std::vector<std::string> seen;
struct mail {
    std::string type, subject, body, attachment;
};
inline std::vector<mail> mails;

inline std::string t(const str& s)
{
    return text_of(s);
}
inline void hangup(int slot, const str& reason, const str&)
{
    seen.push_back("DialogHangup " + std::to_string(slot) + " " + t(reason));
}
inline void hold(int slot, const str& state)
{
    seen.push_back("DialogHold " + std::to_string(slot) + " " + t(state));
}
inline void refer(int slot, const str& to, const str& by, const str& agent)
{
    seen.push_back("DialogRefer " + std::to_string(slot) + " " + t(to) + " | " + t(by) + " | " + t(agent));
}
inline void cmc(int slot, const str& code)
{
    seen.push_back("CMC " + std::to_string(slot) + " " + t(code));
}
inline void rec(int slot, const str& state)
{
    seen.push_back("DialogRec " + std::to_string(slot) + " " + t(state));
}
inline void admin_email(const str& type, const str& subject, const str& body, const str& attachment)
{
    mails.push_back({t(type), t(subject), t(body), t(attachment)});
}
inline void dtmf(int slot, char key)
{
    seen.push_back("DialogDTMF " + std::to_string(slot) + " " + std::string(1, key));
}
} // namespace leg_dialog_fixture_events

class leg_dialog_test : public leg_test {
protected:
    std::unique_ptr<leg_peer> caller = std::make_unique<leg_peer>();

    void SetUp() override
    {
        leg_test::SetUp();
        set_log_category(3, true);
        namespace ev = leg_dialog_fixture_events;
        ev::seen.clear();
        ev::mails.clear();
        call_port_events.dialog_hangup = ev::hangup;
        call_port_events.dialog_hold = ev::hold;
        call_port_events.dialog_refer = ev::refer;
        call_port_events.cmc = ev::cmc;
        call_port_events.dialog_rec = ev::rec;
        call_port_events.admin_email = ev::admin_email;
        call_port_events.dialog_dtmf = ev::dtmf;
    }
    void TearDown() override
    {
        call_port_events.dialog_hangup = nullptr;
        call_port_events.dialog_hold = nullptr;
        call_port_events.dialog_refer = nullptr;
        call_port_events.cmc = nullptr;
        call_port_events.dialog_rec = nullptr;
        call_port_events.admin_email = nullptr;
        call_port_events.dialog_dtmf = nullptr;
        leg_test::TearDown();
    }

    static std::vector<std::string>& events() { return leg_dialog_fixture_events::seen; }
    static std::vector<leg_dialog_fixture_events::mail>& mails() { return leg_dialog_fixture_events::mails; }

    // A request of the caller's dialog as the receive filter parses it: the
    // extra header lines go before the body, each ending in CR LF.
    sip_packet dialog_request(const std::string& method, const std::string& call_id, int cseq,
                              const std::string& extra = "", const std::string& content_type = "",
                              const std::string& body = "")
    {
        std::string port = std::to_string(caller->port);
        std::string text = method + " sip:2001@127.0.0.1 SIP/2.0\r\n" +
                           "Via: SIP/2.0/UDP 127.0.0.1:" + port + ";branch=z9hG4bK-" + method + std::to_string(cseq) +
                           "\r\n" + "From: <sip:3001@peer.example>;tag=rtag\r\n" +
                           "To: <sip:2001@pbx.example>;tag=ltag\r\n" + "Call-ID: " + call_id + "\r\n" +
                           "CSeq: " + std::to_string(cseq) + " " + (method == "ACK" ? "INVITE" : method) + "\r\n" +
                           "Contact: <" + caller->uri("3001") + ">\r\n" + "Max-Forwards: 70\r\n" + extra;
        if (!content_type.empty())
            text += "Content-Type: " + content_type + "\r\n";
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        sip_packet p(str_of(text));
        p.peer = ip_adr(str(127, 0, 0, 1), caller->port);
        return p;
    }

    // An inbound leg holding the caller's first INVITE (CSeq 1, with the
    // offer when one is given), its state decided as ringing.
    int ringing_leg(const std::string& call_id, const std::string& offer = "")
    {
        sip_packet invite = dialog_request("INVITE", call_id, 1, "", offer.empty() ? "" : "application/sdp", offer);
        invite.to.clear_tag();
        int slot = inbound_leg(call_id.c_str(), invite);
        call_port& cp = call_ports[slot];
        cp.held_invite = invite;
        cp.state_code = 180;
        cp.state_reason = str("Ringing");
        if (!offer.empty())
            call_port_process_sdp(cp, invite.sdps.front(), true);
        return slot;
    }

    // The same leg answered: the application's 200 answers the INVITE with
    // our description, which the caller receives.
    int connected_leg(const std::string& call_id, const std::string& offer)
    {
        int slot = ringing_leg(call_id, offer);
        call_port& cp = call_ports[slot];
        cp.state_code = 200;
        cp.state_reason = str("Ok");
        cp.held_invite = sip_packet();
        sip_packet invite = dialog_request("INVITE", call_id, 1, "", "application/sdp", offer);
        invite.to.clear_tag();
        call_port_handle_in_dialog(cp, invite);
        std::string answer = caller->receive();
        EXPECT_EQ(start_line(answer), "SIP/2.0 200 Ok");
        return slot;
    }

    // The caller's re-INVITE with the offer; its description is taken as
    // the INVITE processing takes it (keys accepted), then the leg answers:
    // the one message that reaches the caller.
    std::string reinvite(call_port& cp, const std::string& call_id, int cseq, const std::string& offer)
    {
        sip_packet invite = dialog_request("INVITE", call_id, cseq, "", "application/sdp", offer);
        call_port_process_sdp(cp, invite.sdps.front(), true);
        call_port_handle_in_dialog(cp, invite);
        std::vector<std::string> got = caller->drain();
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? "" : got[0];
    }

    // The request handed to the leg as the router hands it over.
    static void deliver(call_port& cp, sip_packet request) { call_port_handle_in_dialog(cp, request); }

    // The start lines of what reached the caller now.
    std::vector<std::string> caller_lines()
    {
        std::vector<std::string> out;
        for (const std::string& m : caller->drain())
            out.push_back(start_line(m));
        return out;
    }
    // The body of a message text.
    static std::string body_of(const std::string& text)
    {
        size_t at = text.find("\r\n\r\n");
        return at == std::string::npos ? "" : text.substr(at + 4);
    }
    // The value of the o= line's session version.
    static std::string session_version(const std::string& text)
    {
        size_t at = text.find("\r\no=");
        if (at == std::string::npos)
            return "";
        std::string line = text.substr(at + 4, text.find("\r\n", at + 4) - at - 4);
        // o=user id version IN IP4 address
        size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
        return line.substr(b + 1, c - b - 1);
    }
};

// A caller's offer of PCMU and telephone-event in the given direction.
inline std::string leg_dialog_offer(const std::string& direction, const std::string& version = "1",
                                    const std::string& crypto = "")
{
    std::string profile = crypto.empty() ? "RTP/AVP" : "RTP/SAVP";
    return "v=0\r\no=- 7 " + version + " IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" +
           "m=audio 40000 " + profile + " 0 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\n" +
           (crypto.empty() ? "" : "a=crypto:1 AES_CM_128_HMAC_SHA1_32 inline:" + crypto + "\r\n") + "a=" +
           direction + "\r\n";
}
