// The offer and answer of a leg: what a port takes from its peer's
// description and the answer it writes from it.
#include <string>
#include <vector>

#include "media/codec_negotiation.h"
#include "media/leg_sdp.h"
#include "runtime/encoding.h"
#include "tests/common/text.h"
#include "tests/media/call_port_fixture.h"

namespace leg_sdp_offer_answer_test {

// A peer's offer from 10.0.0.5, audio on port 4000 with the formats and
// further lines of the section.
std::string offer(const std::string& connection, const std::string& formats, const std::string& lines)
{
    // The argument goes into the session's c= line only, while the o= line keeps 10.0.0.5. Further
    // lines are appended as they are, so each must bring its own line end.
    return "v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\ns=-\r\nc=IN IP4 " + connection +
           "\r\nt=0 0\r\nm=audio 4000 RTP/AVP " + formats + "\r\n" + lines;
}

std::vector<std::string> audio_attributes(const call_port& cp)
{
    // The order of the description is kept, because the tests compare whole lists and look at the
    // last line for the direction.
    std::vector<std::string> out;
    for (const str& a : cp.local_sdp.media.at(0).attributes)
        out.push_back(text_of(a));
    return out;
}

std::vector<std::string> audio_formats(const call_port& cp)
{
    std::vector<std::string> out;
    for (const str& f : cp.local_sdp.media.at(0).formats)
        out.push_back(text_of(f));
    return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// Holds one open leg, with settings under which the answer's attribute list is fully predictable.
// A test describes the peer's offer as text and reads the outcome from the port.
class leg_sdp_test : public call_port_test {
protected:
    int slot = -1;

    void SetUp() override
    {
        call_port_test::SetUp();
        // Packets of 20 ms are the fallback when an offer names no usable ptime, and with the next
        // setting off such an answer has no ptime line.
        set_setting_raw(setting_packet_size, str("20"));
        set_setting_raw(setting_always_send_ptime, str("false"));
        set_setting_raw(setting_inband_decoding, str("true"));
        slot = open_dialog("sdp-call", "ltag", "rtag");
        ASSERT_GE(slot, 0);
        call_port& cp = call_ports[slot];
        // With all extended reports switched off, no lines for them join the answer, which is
        // compared line by line below.
        cp.xr_loss_rle = cp.xr_dup_rle = cp.xr_rcpt_times = cp.xr_rcvr_rtt = false;
        cp.xr_stat_summary = cp.xr_voip_metrics = false;
    }

    // The offer taken as a request over the transport, then answered.
    call_port& answer(const std::string& text, int transport = sip_transport::udp)
    {
        call_port& cp = call_ports[slot];
        sip_packet invite;
        invite.is_request = true;
        // The transport matters beyond delivery: it decides whether keys in the description are
        // believed.
        invite.transport = sip_transport(transport);
        invite.sdps.push_back(sdp(str_of(text)));
        // An ASSERT needs a function returning void, so failures here are recorded and the helper
        // carries on.
        EXPECT_EQ(call_port_process_message_sdp(cp, invite), 1);
        // State 1 means that the peer's offer has been taken and its answer is still due.
        EXPECT_EQ(cp.oa_state, 1);
        // The codecs must be settled from the offer first, because the local description is
        // written from the result.
        update_codecs(cp);
        call_port_build_local_media(cp);
        return cp;
    }
};

// One offer, given by its connection address and extra lines, with what the port must hold
// afterwards and what the answer must say.
struct offer_case {
    const char* why;
    const char* connection;
    const char* lines;
    int packet_ms;
    const char* ptime_line;         // in the answer; "" for none
    const char* logged;             // "" for nothing checked
    const char* rtcp_address;
    int rtcp_port;
    const char* answer_direction;
};

// Without a usable a=rtcp line the RTCP port is the media port plus one, 4000 giving 4001. The
// port 70000 exceeds 65535 and so falls back to that rule as well.
const offer_case offer_cases[] = {
    {"a ptime of 30 is used and repeated", "10.0.0.5", "a=ptime:30\r\n", 30, "a=ptime:30",
     "Set packet length to 30", "10.0.0.5", 4001, "a=sendrecv"},
    {"a ptime of 25 cannot be sent: the packet size applies", "10.0.0.5", "a=ptime:25\r\n", 20, "",
     "Cannot process ptime 25", "10.0.0.5", 4001, "a=sendrecv"},
    {"a=rtcp with port and address", "10.0.0.5", "a=rtcp:5001 IN IP4 10.0.0.9\r\n", 20, "", "", "10.0.0.9",
     5001, "a=sendrecv"},
    {"a=rtcp with the port alone goes to the media address", "10.0.0.5", "a=rtcp:5001\r\n", 20, "", "",
     "10.0.0.5", 5001, "a=sendrecv"},
    {"an a=rtcp port out of range is not believed", "10.0.0.5", "a=rtcp:70000\r\n", 20, "", "", "10.0.0.5",
     4001, "a=sendrecv"},
    {"a c= line of the media section overrides the session's", "10.0.0.5", "c=IN IP4 10.0.0.7\r\n", 20, "", "",
     "10.0.0.7", 4001, "a=sendrecv"},
    {"a peer holding by address only sends", "0.0.0.0", "", 20, "", "", "0.0.0.0", 4001, "a=recvonly"},
    {"a peer that only sends is answered recvonly", "10.0.0.5", "a=sendonly\r\n", 20, "", "", "10.0.0.5", 4001,
     "a=recvonly"},
};

TEST_F(leg_sdp_test, offer_details_set_packet_time_rtcp_and_direction)
{
    // The rows share one leg, so each offer must also undo the one before: the packet time returns
    // from 30 to 20 and the RTCP port from 5001 to 4001.
    for (const offer_case& c : offer_cases) {
        SCOPED_TRACE(c.why);
        // The capture starts anew for each row, so that a line logged for an earlier offer cannot
        // satisfy this one.
        log_capture_start();
        call_port& cp = answer(offer(c.connection, "0", c.lines));
        EXPECT_EQ(cp.packet_ms, c.packet_ms);
        std::vector<std::string> lines = audio_attributes(cp);
        // A ptime line that is present must be the expected one, so with an empty expectation any
        // such line fails. That the line is present at all is checked separately below.
        for (const std::string& l : lines) {
            if (l.compare(0, 8, "a=ptime:") == 0) {
                EXPECT_EQ(l, c.ptime_line);
            }
        }
        if (*c.ptime_line) {
            EXPECT_TRUE(has_line(lines, c.ptime_line));
        }
        if (*c.logged) {
            EXPECT_TRUE(log_capture_has(c.logged));
        }
        EXPECT_EQ(text_of(ip_to_string(cp.rtcp_destination.adr, false)), c.rtcp_address);
        EXPECT_EQ(cp.rtcp_destination.port, c.rtcp_port);
        // An a=rtcp line or another address must leave the port for the audio itself alone.
        EXPECT_EQ(cp.media_address.port, 4000);
        EXPECT_EQ(lines.back(), c.answer_direction);
    }
}

TEST_F(leg_sdp_test, held_address_makes_remote_description_sendonly)
{
    // The offer has no direction line at all; the zero address alone makes the port read it as
    // sendonly.
    call_port& cp = answer(offer("0.0.0.0", "0", ""));
    EXPECT_EQ(text_of(cp.remote_sdp.direction()), "sendonly");
}

struct codec_case {
    const char* why;
    int event_payload;
};

const codec_case codec_cases[] = {
    {"telephone-event at 101", 101},
    {"the peer's own payload type for telephone-event is kept", 100},
};

TEST_F(leg_sdp_test, answer_lists_the_preferred_codecs_with_the_peers_payload_types)
{
    for (const codec_case& c : codec_cases) {
        SCOPED_TRACE(c.why);
        call_port& cp = call_ports[slot];
        // The leg's order of preference, 18 before 0, which the answer has to follow.
        set_codecs(cp, str("18 0"), false);
        // The second row uses the same leg, so the exchange is put back to its start before the
        // next offer.
        cp.oa_state = 0;
        // Set beforehand so that the check below proves something: an offer with telephone-event
        // has to clear it.
        cp.report_dtmf_no_te = true;
        std::string te = std::to_string(c.event_payload);
        answer(offer("10.0.0.5", "18 0 " + te, "a=rtpmap:" + te + " telephone-event/8000\r\n"));
        EXPECT_EQ(audio_formats(cp), (std::vector<std::string>{"18", "0", te}));
        // The lines follow the order of the formats, each fmtp right after its rtpmap, with the
        // direction at the end. The event lines carry the peer's number, 100 or 101.
        std::vector<std::string> expected = {"a=rtpmap:18 g729/8000",
                                             "a=fmtp:18 annexb=no",
                                             "a=rtpmap:0 pcmu/8000",
                                             "a=rtpmap:" + te + " telephone-event/8000",
                                             "a=fmtp:" + te + " 0-16",
                                             "a=sendrecv"};
        EXPECT_EQ(audio_attributes(cp), expected);
        EXPECT_FALSE(cp.report_dtmf_no_te);
        std::string printed = text_of(cp.local_sdp.print(true));
        EXPECT_NE(printed.find("m=audio " + text_of(cp.local_sdp.media[0].port) + " RTP/AVP 18 0 " + te + "\r\n"),
                  std::string::npos);
    }
}

struct sdes_case {
    const char* why;
    int transport;
    bool key_taken;
};

const sdes_case sdes_cases[] = {
    {"keys in clear text are not believed", sip_transport::udp, false},
    {"keys over TLS are taken", sip_transport::tls, true},
};

TEST_F(leg_sdp_test, sdes_key_is_taken_only_over_tls)
{
    // Thirty characters: the first 16 become the master key and the remaining 14 the master salt.
    std::string key = "0123456789abcdef0123456789abcd";
    std::string inline_key = text_of(base64_encode(str_of(key), 2147483647));
    // The first line adds a lifetime and a key identifier after the bars, which must not end up in
    // the key. The second offers another suite under tag 2, which is not chosen.
    std::string lines = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + inline_key + "|2^20|1:32\r\n"
                        "a=crypto:2 F8_128_HMAC_SHA1_80 inline:" + inline_key + "\r\n";
    for (const sdes_case& c : sdes_cases) {
        SCOPED_TRACE(c.why);
        // Each row gets a fresh leg, since a key left over from another row would falsify the
        // result.
        free_every_slot();
        slot = open_dialog("sdp-call", "ltag", "rtag");
        call_port& cp = answer(offer("10.0.0.5", "0", lines), c.transport);
        std::string printed = text_of(cp.local_sdp.print(true));
        // Over UDP the offer is still answered, only without keys: none is taken from the peer and
        // none of the leg's own is sent in clear text.
        if (!c.key_taken) {
            EXPECT_TRUE(cp.rx_key.empty());
            EXPECT_FALSE(cp.srtp[0].keyed);
            EXPECT_EQ(printed.find("inline:"), std::string::npos);
            continue;
        }
        EXPECT_EQ(text_of(cp.rx_key), key);
        EXPECT_TRUE(cp.srtp[0].keyed);
        EXPECT_EQ(text_of(cp.srtp[0].master_key), key.substr(0, 16));
        EXPECT_EQ(text_of(cp.srtp[0].master_salt), key.substr(16));
        // The answer must repeat the tag of the accepted line, here 1, for the peer to know which
        // of its offers was taken.
        EXPECT_EQ(cp.crypto_tag, 1);
        EXPECT_EQ(text_of(cp.crypto_suite), "AES_CM_128_HMAC_SHA1_80");
        // The suite's 80-bit authentication tag is 10 bytes long, and both SRTP contexts have to
        // use it.
        EXPECT_EQ(cp.srtp[0].tag_bytes, 10);
        EXPECT_EQ(cp.srtp[1].tag_bytes, 10);
        // Each side announces the key it sends with, so the answer carries the leg's own key and
        // not the peer's.
        std::string own = text_of(base64_encode(cp.tx_key, 2147483647));
        EXPECT_NE(printed.find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + own + "\r\n"), std::string::npos);
    }
}

// Counts the codec numbers from 1 to 1999 that have a name; a number above that range would be
// missed.
int named_codecs()
{
    int count = 0;
    for (int n = 1; n < 2000; n++)
        if (!get_codec_name(n).empty())
            count++;
    return count;
}

TEST_F(leg_sdp_test, peer_rtpmap_names_get_at_most_the_learnt_codec_numbers)
{
    std::string formats, lines;
    for (int i = 0; i < 200; i++) {
        // The 200 names share the 32 payload types 96 to 127, so i = 32 is 96 again under a new
        // name.
        int payload = 96 + i % 32;
        formats += (i ? " " : "") + std::to_string(payload);
        lines += "a=rtpmap:" + std::to_string(payload) + " x-cap-" + std::to_string(i) + "/8000\r\n";
    }
    answer(offer("10.0.0.5", formats, lines));
    // Nine well-known names; the peer's names fill the rest and no more.
    EXPECT_EQ(named_codecs(), 9 + max_learnt_codecs);
    // The last name comes when the numbers are used up, so it gets none and looking it up gives
    // -1.
    EXPECT_EQ(get_codec_id(str("x-cap-199/8000")), -1);
    // A name that got no number must not enter the payload map, where -1 would pass for a codec.
    for (auto& entry : call_ports[slot].codec_map.payload_to_codec_map)
        EXPECT_GT(entry.second, 0);
}

} // namespace leg_sdp_offer_answer_test
