// The line helpers of a leg's descriptions: media line kinds, the address
// of a section's c= line, the connection rewritten for pass-through, and the
// a=crypto line after a new send key.
#include <string>

#include "media/leg_sdp.h"
#include "runtime/encoding.h"
#include "tests/common/text.h"
#include "tests/media/call_port_fixture.h"

namespace leg_sdp_lines_test {

// A media type and transport profile, with the number that m_line_kind must give for the two
// together.
struct kind_row {
    const char* media;
    const char* profile;
    int kind;
};

// Neither word decides alone: image needs udptl for 1 and video needs an RTP profile for 2. Mixed
// pairs give 0, and so does audio.
const kind_row kind_rows[] = {
    {"image", "udptl", 1}, {"image", "RTP/AVP", 0},  {"video", "RTP/AVP", 2},
    {"video", "RTP/SAVP", 2}, {"video", "udptl", 0}, {"audio", "RTP/AVP", 0},
};

TEST(leg_sdp_lines, media_line_kinds)
{
    for (const kind_row& r : kind_rows) {
        m_line m;
        m.media = str(r.media);
        m.profile = str(r.profile);
        EXPECT_EQ(m_line_kind(m), r.kind) << r.media << " " << r.profile;
    }
}

TEST(leg_sdp_lines, the_last_connection_line_gives_the_address)
{
    // The preset value shows that a section without a c= line leaves the output untouched, so an
    // address the caller already holds stays in force.
    str out = str("keep");
    line_connection_address(out, {str("a=sendrecv")});
    EXPECT_EQ(text_of(out), "keep");
    line_connection_address(out, {str("c=IN IP4 10.0.0.1"), str("a=ptime:20"), str("c=IN IP4 10.0.0.2")});
    // The output is an address in its internal form, hence the conversion. With two c= lines the
    // later one overwrites the earlier.
    EXPECT_EQ(text_of(ip_to_string(out, false)), "10.0.0.2");
}

TEST(leg_sdp_lines, connection_address_set_everywhere)
{
    sdp d(str("v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\ns=-\r\nc=IN IP4 10.0.0.5\r\nt=0 0\r\n"
              "m=video 5000 RTP/AVP 96\r\nc=IN IP4 10.0.0.6\r\na=rtpmap:96 H264/90000\r\n"));
    set_sdp_connection(d, str("{x-pre-adrs}"));
    EXPECT_EQ(text_of(d.connection_address), "{x-pre-adrs}");
    EXPECT_EQ(text_of(d.origin_address), "{x-pre-adrs}");
    // A section's c= line is rewritten whole, address family included, whereas the two session
    // fields above hold the address alone.
    EXPECT_EQ(text_of(d.media.at(0).attributes.at(0)), "c=IN {x-pre-ipv} {x-pre-adrs}");
    EXPECT_EQ(text_of(d.media.at(0).attributes.at(1)), "a=rtpmap:96 H264/90000");
}

class leg_sdp_crypto : public call_port_test {};

TEST_F(leg_sdp_crypto, a_new_send_key_rewrites_the_first_crypto_line)
{
    int slot = open_dialog("crypto-call", "ltag", "rtag");
    ASSERT_GE(slot, 0);
    call_port& cp = call_ports[slot];
    // The local description needs its audio section before there is a crypto line to rewrite.
    call_port_build_local_media(cp);
    cp.tx_key = str("abcdefghijklmnopqrstuvwxyz0123");
    cp.crypto_tag = 3;
    call_port_update_crypto_line(cp);
    std::string expected = "a=crypto:3 " + text_of(cp.crypto_suite) + " inline:" +
                           text_of(base64_encode(cp.tx_key, 2147483647));
    // Counting catches a new line that was added beside the old one instead of replacing it.
    int crypto_lines = 0;
    for (const str& a : cp.local_sdp.media.at(0).attributes)
        if (text_of(a).compare(0, 9, "a=crypto:") == 0) {
            crypto_lines++;
            EXPECT_EQ(text_of(a), expected);
        }
    EXPECT_EQ(crypto_lines, 1);
}

} // namespace leg_sdp_lines_test
