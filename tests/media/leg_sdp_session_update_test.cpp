// When a leg's description goes out and how: the answer to the held INVITE,
// an UPDATE to a peer that supports it, a re-INVITE only once answered, a 180
// without description, and nothing before ringing or after a failure.
#include "media/codec_negotiation.h"
#include "media/leg_sdp.h"
#include "tests/media/leg_fixture.h"

namespace leg_sdp_session_update_test {

// The responses among the messages: "code reason sdp" with a description,
// "code reason" without one; the requests stay in the list.
std::vector<std::string> take_answers(std::vector<std::string>& messages)
{
    // The caller's list is rewritten as well: afterwards it holds the requests alone, in the order
    // received.
    std::vector<std::string> answers, requests;
    for (const std::string& m : messages) {
        if (m.compare(0, 8, "SIP/2.0 ") != 0) {
            requests.push_back(m);
            continue;
        }
        // Eight is the length of the version and its space, so "SIP/2.0 183 Progress" becomes "183
        // Progress".
        std::string line = m.substr(8, m.find("\r\n") - 8);
        bool sdp = m.find("\r\nContent-Type: application/sdp\r\n") != std::string::npos;
        answers.push_back(line + (sdp ? " sdp" : ""));
    }
    messages = requests;
    return answers;
}

class leg_sdp_update : public leg_test {
protected:
    std::unique_ptr<leg_peer> callee = std::make_unique<leg_peer>();

    void SetUp() override
    {
        leg_test::SetUp();
    }

    int dialog_leg(const char* call_id) { return answered_leg(*callee, call_id); }
    // The callee's INVITE as the router hands it over, its Via naming the callee.
    sip_packet held_invite(const char* call_id)
    {
        sip_packet invite = peer_request("INVITE", call_id, {}, callee->uri("3001"));
        // Responses go back to the address in the Via, so it has to name the callee's port for the
        // answers to be seen. The branch begins with the prefix that SIP prescribes.
        invite.vias.push_back(str_of("SIP/2.0/UDP 127.0.0.1:" + std::to_string(callee->port) + ";branch=z9hG4bK-u"));
        return invite;
    }
};

const char* const pcmu_offer = "v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\ns=-\r\nc=IN IP4 10.0.0.5\r\nt=0 0\r\n"
                               "m=audio 4000 RTP/AVP 0\r\n";

// A leg's situation before the call and what must come of it: a request to the peer, a response to
// its held INVITE, or nothing, and the new offer/answer state.
struct update_row {
    const char* why;
    int state;
    bool peer_update;
    bool held_invite;
    bool ring_without_sdp;
    int oa_before;          // 1: a peer's offer is taken first
    const char* sent;       // method the peer receives, or ""
    const char* answer;     // response asked of the INVITE processing, or ""
    int oa_after;
};

// A held INVITE with an open offer is answered, early as 183 (1 to 4) and then finally as 200 (4
// to 5). With no held INVITE the leg makes an offer itself. The second row moves to 3 although
// nothing is sent yet, and a 180 without description stays at 1 because the answer is still owed.
const update_row update_rows[] = {
    {"ringing, the peer takes UPDATE", 180, true, false, false, 2, "UPDATE", "", 3},
    {"ringing, no UPDATE: a re-INVITE must wait", 180, false, false, false, 2, "", "", 3},
    {"answered, no UPDATE: re-INVITE", 200, false, false, false, 2, "INVITE", "", 3},
    {"early answer to the held INVITE", 183, false, true, false, 1, "", "183 Progress sdp", 4},
    {"final answer after the early one", 200, true, true, false, 4, "", "200 Progress sdp", 5},
    {"ringing without description", 180, true, true, true, 1, "", "180 Ringing", 1},
    {"a failed call sends nothing", 486, true, true, false, 1, "", "", 1},
    {"nothing before ringing", 100, true, true, false, 1, "", "", 1},
};

TEST_F(leg_sdp_update, the_description_goes_out_as_the_state_allows)
{
    int n = 0;
    for (const update_row& r : update_rows) {
        SCOPED_TRACE(r.why);
        // Each row has its own Call-ID, so that no message or transaction is mistaken for one of
        // another row.
        std::string call_id = "upd-" + std::to_string(n++);
        call_port& cp = call_ports[dialog_leg(call_id.c_str())];
        cp.state_code = r.state;
        // The odd reason shows where the text comes from: the 183 and 200 repeat it, while the 180
        // without description says Ringing.
        cp.state_reason = str("Progress");
        cp.peer_caps.update = r.peer_update;
        cp.ring_without_sdp = r.ring_without_sdp;
        cp.oa_state = r.oa_before;
        // Rows that start at 1 need a real offer from the peer to answer; for the others the
        // number alone sets the scene.
        if (r.oa_before == 1)
            call_port_process_sdp(cp, sdp(str(pcmu_offer)), false);
        // An empty packet stands for no INVITE waiting, and also clears whatever the leg held.
        cp.held_invite = r.held_invite ? held_invite(call_id.c_str()) : sip_packet();
        call_port_offer_update(cp);
        std::vector<std::string> sent = callee->drain();
        std::vector<std::string> answers = take_answers(sent);
        if (*r.sent) {
            ASSERT_EQ(sent.size(), 1u);
            // The space after the method makes the comparison cover the whole word.
            EXPECT_EQ(start_line(sent[0]).substr(0, strlen(r.sent) + 1), std::string(r.sent) + " ");
            EXPECT_EQ(header(sent[0], "Content-Type"), "application/sdp");
            EXPECT_NE(sent[0].find("\r\nm=audio "), std::string::npos);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_EQ(answers, *r.answer ? std::vector<std::string>{r.answer} : std::vector<std::string>{});
        EXPECT_EQ(cp.oa_state, r.oa_after);
        call_port::release(cp.index);
    }
    // The refusal for the failed call is also logged, with its state.
    EXPECT_TRUE(log_capture_has("Update: Don't update codecs because call is in state 486"));
}

TEST_F(leg_sdp_update, answering_chooses_the_first_codec_and_follows_the_answer)
{
    call_port& cp = call_ports[dialog_leg("upd-map")];
    // The leg prefers 18 while the peer lists 0 first, so the codec chosen shows whose order wins.
    set_codecs(cp, str("18 0"), false);
    cp.held_invite = held_invite("upd-map");
    // Codecs and formats from opening the dialog are dropped, so the results below can only come
    // from this offer.
    cp.available_codecs.clear();
    cp.local_sdp.media[0].formats.clear();
    cp.oa_state = 0;
    call_port_process_sdp(cp,
                          sdp(str("v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\ns=-\r\nc=IN IP4 10.0.0.5\r\nt=0 0\r\n"
                                  "m=audio 4000 RTP/AVP 0 18 100\r\na=rtpmap:100 telephone-event/8000\r\n")),
                          false);
    // An early state with an INVITE held makes the update go out as a 183 answer, and that is when
    // the codec is chosen.
    cp.state_code = 183;
    cp.state_reason = str("Session Progress");
    call_port_offer_update(cp);
    std::vector<std::string> sent = callee->drain();
    EXPECT_EQ(take_answers(sent), std::vector<std::string>{"183 Session Progress sdp"});
    EXPECT_EQ(cp.chosen_codec, codec_g729);
    // The event payload is the peer's own 100, taken from its rtpmap line.
    EXPECT_EQ(cp.codec_map.codec_to_payload(codec_dtmf), 100);
    EXPECT_EQ(cp.codec_map.payload_to_codec(18), codec_g729);
    EXPECT_TRUE(log_capture_has("Codec g729/8000 is chosen for call id upd-map"));
}

} // namespace leg_sdp_session_update_test
