// Session descriptions: the new description, parse then print of peer
// descriptions, directions, crypto lines and the media line lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sip/sdp.h"
#include "tests/common/text.h"

namespace {

// A new description takes one number as both session id and version, so the expected text is built
// from the id read back. The addresses start out empty, which leaves a space before the line end,
// and the address family is printed as the placeholder {x-pre-ipv}.
TEST(sdp_new, prints_the_default_lines)
{
    sdp d;
    EXPECT_TRUE(d.session_id.is_number());
    EXPECT_GE(d.session_id.to_int(), 0);
    EXPECT_EQ(d.session_id, d.session_version);
    EXPECT_TRUE(d.role.empty());
    std::string id = text_of(d.session_id);
    EXPECT_EQ(text_of(d.print(true)), "v=0\r\no=- " + id + " " + id +
                                          " IN {x-pre-ipv} \r\ns=-\r\nc=IN {x-pre-ipv} \r\nt=0 0\r\n");
    // Both fields are empty in a new description, so they are given values first; otherwise the
    // checks after reset() would pass even if it did nothing.
    d.role = sdp::a_offer;
    d.bandwidth = "AS:64";
    d.reset();
    EXPECT_TRUE(d.role.empty());
    EXPECT_TRUE(d.bandwidth.empty());
    EXPECT_EQ(text_of(d.user), "-");
}

// A description cleared from any state is a new one: every field, printed
// the same but for its own session id.
TEST(sdp_new, reset_from_a_parsed_description_equals_a_new_one)
{
    // Two opposite starting states. The first text fills the fields, attributes and media; the
    // empty one leaves even the session id and user empty, so reset() has to put the defaults back
    // as well as clear what was read.
    const char* texts[] = {
        "v=0\r\no=bob 1 2 IN IP4 192.0.2.10\r\ns=Talk\r\nc=IN IP4 192.0.2.10\r\nb=CT:128\r\nt=5 6\r\n"
        "a=group:BUNDLE 1\r\na=sendonly\r\nm=audio 49170 RTP/AVP 0 8\r\na=rtpmap:0 PCMU/8000\r\n"
        "m=video 0 RTP/AVP 31\r\n",
        "",
    };
    for (const char* text : texts) {
        sdp d{str(text)};
        // Parsing leaves the role empty, so it is set by hand to give reset() something to clear.
        d.role = sdp::a_answer;
        d.reset();
        sdp fresh;
        EXPECT_TRUE(d.session_id.is_number()) << text;
        EXPECT_EQ(d.session_version, d.session_id) << text;
        // The new description has a session id of its own. Taking over the id and version removes
        // that one expected difference, so the printed texts can be compared whole.
        fresh.session_id = d.session_id;
        fresh.session_version = d.session_version;
        // Walks the text fields through member pointers. A str field added to sdp must be added to
        // this list too, or a reset() that forgets it shows up only if print() writes it.
        for (str sdp::*field : {&sdp::role, &sdp::user, &sdp::origin_address, &sdp::timing, &sdp::session_name,
                                &sdp::bandwidth, &sdp::connection_address})
            EXPECT_EQ(text_of(d.*field), text_of(fresh.*field)) << text;
        EXPECT_TRUE(d.attributes.empty()) << text;
        EXPECT_TRUE(d.media.empty()) << text;
        EXPECT_EQ(text_of(d.print(true)), text_of(fresh.print(true))) << text;
    }
}

TEST(sdp_print, own_description_with_placeholders)
{
    sdp d;
    d.session_id = "42";
    d.session_version = "43";
    d.origin_address = "{x-pre-adrs}";
    d.connection_address = "{x-pre-adrs}";
    d.bandwidth = "AS:84";
    m_line audio;
    audio.media = m_line::m_audio;
    audio.port = "4000";
    audio.profile = m_line::m_rtp_savp;
    audio.formats = {str("0"), str("101")};
    // a=crypto2:x starts like a crypto line but is another attribute: it must survive
    // print(false), so the match has to include the colon.
    audio.attributes = {str("a=rtpmap:0 PCMU/8000"), str("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:KEY"),
                        str("a=crypto2:x"), str("a=sendrecv")};
    // The direction field is not printed, so the expected text has no a=sendonly. The a=sendrecv
    // above is an ordinary entry of attributes and is printed as it stands.
    audio.direction = "a=sendonly";
    d.media.push_back(audio);
    // A media line without formats is still printed with one: the expected text ends in "m=video 0
    // RTP/AVP 0", where the first 0 is the port and the last stands in for the missing format.
    m_line empty;
    empty.media = m_line::m_video;
    empty.port = "0";
    empty.profile = m_line::m_rtp_avp;
    d.media.push_back(empty);
    // The expected text is split where the crypto line belongs, so the same two halves serve for
    // printing with the key and without it.
    std::string head = "v=0\r\no=- 42 43 IN {x-pre-ipv} {x-pre-adrs}\r\ns=-\r\nc=IN {x-pre-ipv} {x-pre-adrs}\r\n"
                       "b=AS:84\r\nt=0 0\r\nm=audio 4000 RTP/SAVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n";
    std::string tail = "a=crypto2:x\r\na=sendrecv\r\nm=video 0 RTP/AVP 0\r\n";
    EXPECT_EQ(text_of(d.print(true)), head + "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:KEY\r\n" + tail);
    EXPECT_EQ(text_of(d.print(false)), head + tail);
}

// The offer has irregular spots on purpose: two spaces before format 101, a line without "=", an
// empty line between the media sections, and a second section with its own c= and direction.
// Parsing must get past each of them and still find the image line.
const char* peer_offer =
    "v=0\r\n"
    "o=bob 2890844526 2890844527 IN IP4 192.0.2.10\r\n"
    "s=Talk\r\n"
    "i=session info\r\n"
    "u=http://example.com\r\n"
    "c=IN IP4 192.0.2.10\r\n"
    "b=CT:128\r\n"
    "t=0 0\r\n"
    "a=group:BUNDLE 1\r\n"
    "a=sendonly\r\n"
    "m=audio 49170 RTP/AVP 0 8  101\r\n"
    "a=rtpmap:0 PCMU/8000\r\n"
    "a=rtpmap:8 PCMA/8000\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-15\r\n"
    "a=ptime:20\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR\r\n"
    "garbage line\r\n"
    "\r\n"
    "m=image 0 udptl t38\r\n"
    "c=IN IP4 192.0.2.11\r\n"
    "a=inactive\r\n"
    "a=T38FaxVersion:0\r\n";

TEST(sdp_parse, peer_offer_keeps_what_we_use)
{
    sdp d{str(peer_offer)};
    EXPECT_EQ(text_of(d.user), "bob");
    EXPECT_EQ(text_of(d.session_id), "2890844526");
    EXPECT_EQ(text_of(d.session_version), "2890844527");
    EXPECT_EQ(text_of(d.origin_address), "192.0.2.10");
    EXPECT_EQ(text_of(d.session_name), "Talk");
    EXPECT_EQ(text_of(d.connection_address), "192.0.2.10");
    EXPECT_EQ(text_of(d.bandwidth), "CT:128");
    EXPECT_EQ(text_of(d.timing), "0 0");
    // The session's a=sendonly is not kept among the attributes; it goes into the direction of the
    // first media line.
    EXPECT_EQ(joined(d.attributes), "a=group:BUNDLE 1");
    ASSERT_EQ(d.media.size(), 2u);
    const m_line& a = d.media[0];
    EXPECT_EQ(text_of(a.media), "audio");
    EXPECT_EQ(text_of(a.port), "49170");
    EXPECT_EQ(text_of(a.profile), "RTP/AVP");
    // The double space in the m= line yields no empty format between 8 and 101.
    EXPECT_EQ(joined(a.formats), "0|8|101");
    // The audio section has no direction line of its own, so this value comes from the session
    // level.
    EXPECT_EQ(text_of(a.direction), "a=sendonly");
    // Three rtpmap lines, fmtp, ptime and crypto make six; the line without "=" is not among them.
    EXPECT_EQ(a.attributes.size(), 6u);
    const m_line& t = d.media[1];
    EXPECT_EQ(joined(t.formats), "t38");
    EXPECT_EQ(text_of(t.direction), "a=inactive");
    // A c= line inside a media section is kept as one of its attributes, in its original place.
    // That is how it gets printed again, with its IP4 unchanged, while the session's c= line gets
    // the placeholder.
    EXPECT_EQ(joined(t.attributes), "c=IN IP4 192.0.2.11|a=T38FaxVersion:0");
    // direction() gives the bare word, whereas the media line's field holds the whole line with
    // its "a=".
    EXPECT_EQ(text_of(d.direction()), "sendonly");
    EXPECT_TRUE(d.role.empty());

    // Printed back: i= and u= lines, the direction lines and the line without
    // "=" are gone; with_crypto false also drops the key.
    std::string printed = "v=0\r\n"
                          "o=bob 2890844526 2890844527 IN {x-pre-ipv} 192.0.2.10\r\n"
                          "s=Talk\r\n"
                          "c=IN {x-pre-ipv} 192.0.2.10\r\n"
                          "b=CT:128\r\n"
                          "t=0 0\r\n"
                          "a=group:BUNDLE 1\r\n"
                          "m=audio 49170 RTP/AVP 0 8 101\r\n"
                          "a=rtpmap:0 PCMU/8000\r\n"
                          "a=rtpmap:8 PCMA/8000\r\n"
                          "a=rtpmap:101 telephone-event/8000\r\n"
                          "a=fmtp:101 0-15\r\n"
                          "a=ptime:20\r\n";
    // The crypto line comes last in the audio section, so it fits between the two other parts of
    // the expected text.
    std::string crypto = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR\r\n";
    std::string image = "m=image 0 udptl t38\r\n"
                        "c=IN IP4 192.0.2.11\r\n"
                        "a=T38FaxVersion:0\r\n";
    EXPECT_EQ(text_of(d.print(true)), printed + crypto + image);
    EXPECT_EQ(text_of(d.print(false)), printed + image);
}

struct direction_case {
    const char* name;
    const char* text;
    const char* direction;
};

// Two results look alike but differ: an audio line without a direction gives "", while a
// description without an audio line gives "sendrecv". A session direction goes to the first media
// line alone, so with video first the audio line stays without one. Within a section the last
// direction line wins, and it replaces the session's.
TEST(sdp_parse, direction_of_the_first_audio_line)
{
    const direction_case cases[] = {
        {"session level", "v=0\r\na=sendonly\r\nm=audio 1 RTP/AVP 0\r\n", "sendonly"},
        {"media level wins", "v=0\r\na=sendonly\r\nm=audio 1 RTP/AVP 0\r\na=recvonly\r\n", "recvonly"},
        {"session level on the first line only", "a=sendonly\nm=video 2 RTP/AVP 96\nm=audio 1 RTP/AVP 0\n", ""},
        {"no direction", "m=audio 1 RTP/AVP 0\r\n", ""},
        {"no audio line", "m=video 2 RTP/AVP 96\r\na=inactive\r\n", "sendrecv"},
        {"no media at all", "v=0\r\n", "sendrecv"},
        {"direction compared byte for byte", "m=audio 1 RTP/AVP 0\r\na=SendOnly\r\n", ""},
        {"last direction line counts", "m=audio 1 RTP/AVP 0\r\na=sendonly\r\na=inactive\r\n", "inactive"},
    };
    for (const direction_case& c : cases) {
        sdp d{str(c.text)};
        EXPECT_EQ(text_of(d.direction()), c.direction) << c.name;
    }
}

// Without a session c= line the address is taken from the media section, whose own line is kept
// too, so printing shows the address twice. Fields the text lacks stay empty instead of taking the
// defaults of a new description: o= is followed by the bare separators, and s= and t= have no
// value.
TEST(sdp_parse, media_level_connection_fills_the_session_address)
{
    sdp d{str("v=0\r\nm=audio 5000 RTP/AVP 0\r\nc=IN IP6 2001:db8::5\r\n")};
    EXPECT_EQ(text_of(d.connection_address), "2001:db8::5");
    EXPECT_EQ(joined(d.media[0].attributes), "c=IN IP6 2001:db8::5");
    EXPECT_EQ(text_of(d.print(false)), "v=0\r\no=   IN {x-pre-ipv} \r\ns=\r\nc=IN {x-pre-ipv} 2001:db8::5\r\nt=\r\n"
                                       "m=audio 5000 RTP/AVP 0\r\nc=IN IP6 2001:db8::5\r\n");
}

// Of two s= lines the first counts, unlike direction lines, where the last does. The lines end in
// a bare LF here, which must parse like CRLF.
TEST(sdp_parse, first_lines_named_win_and_names_ignore_case)
{
    sdp d{str("O=u 1 2 IN IP4 a\nS=first\ns=second\nT=1 2\nC=IN IP4 b\nm=audio 1 RTP/AVP\n")};
    EXPECT_EQ(text_of(d.user), "u");
    EXPECT_EQ(text_of(d.origin_address), "a");
    EXPECT_EQ(text_of(d.session_name), "first");
    EXPECT_EQ(text_of(d.timing), "1 2");
    EXPECT_EQ(text_of(d.connection_address), "b");
    // The audio line has a port but no formats, and that counts as lacking media.
    EXPECT_TRUE(d.lacks_media());
}

// Nothing of the earlier state may show through, not even the defaults: user and session id end up
// empty because the new text has no o= line. A default str parses to a description without media.
TEST(sdp_parse, parse_replaces_the_old_description)
{
    sdp d;
    d.role = sdp::a_answer;
    d.attributes.push_back(str("a=x"));
    d.parse(str("m=audio 1 RTP/AVP 0\r\n"));
    EXPECT_TRUE(d.role.empty());
    EXPECT_TRUE(d.attributes.empty());
    EXPECT_TRUE(d.user.empty());
    EXPECT_TRUE(d.session_id.empty());
    EXPECT_EQ(d.media.size(), 1u);
    EXPECT_TRUE(sdp(str()).media.empty());
}

TEST(sdp_queries, lacks_media_port_and_set_direction)
{
    EXPECT_TRUE(sdp(str("v=0\r\n")).lacks_media());
    // The video line does have a format, yet the audio line without one is enough for the
    // description to count as lacking media.
    EXPECT_TRUE(sdp(str("m=audio 1 RTP/AVP\r\nm=video 2 RTP/AVP 96\r\n")).lacks_media());
    EXPECT_FALSE(sdp(str("m=audio 1 RTP/AVP 0\r\n")).lacks_media());
    sdp d{str("m=video 2 RTP/AVP 96\r\nm=audio 1 RTP/AVP 0\r\nm=audio 3 RTP/AVP 8\r\nm=image 4 udptl t38\r\n")};
    // There are two audio lines, with ports 1 and 3, and the first one answers. A kind of media
    // that the description lacks gives an empty port.
    EXPECT_EQ(text_of(d.media_port(m_line::m_audio)), "1");
    EXPECT_EQ(text_of(d.media_port(m_line::m_image)), "4");
    EXPECT_EQ(text_of(d.media_port(str("text"))), "");
    // The bare word is stored with "a=" in front, on both audio lines; the video line keeps its
    // empty direction. The value reaches direction() but not the printed text, so whoever sends
    // the description has to write the direction line separately.
    d.set_direction(str("recvonly"));
    EXPECT_EQ(text_of(d.media[0].direction), "");
    EXPECT_EQ(text_of(d.media[1].direction), "a=recvonly");
    EXPECT_EQ(text_of(d.media[2].direction), "a=recvonly");
    EXPECT_EQ(text_of(d.direction()), "recvonly");
    EXPECT_EQ(text_of(d.print(true)).find("recvonly"), std::string::npos);
}

TEST(sdp_queries, attribute_lookups)
{
    sdp d(str("m=audio 1 RTP/AVP 0 8 101\r\n"
              "a=rtpmap:0 PCMU/8000\r\n"
              "a=rtpmap:101 telephone-event/8000\r\n"
              "a=rtpmap:8 PCMA/8000\r\n"
              "a=ptime:30\r\n"
              "a=fmtp:101 0-15\r\n"
              "a=fmtp:18 annexb=no\r\n"
              "a=rtcp-mux\r\n"
              "a=rtcp-xr:rcvr-rtt=all\r\n"));
    // A reference, so remove_rtpmap() below changes the description itself.
    m_line& m = d.media[0];
    EXPECT_EQ(text_of(m.ptime()), "30");
    EXPECT_EQ(joined(m.attribute_values(str("fmtp"))), "101 0-15|18 annexb=no");
    EXPECT_EQ(text_of(m.attribute(str("fmtp"))), "101 0-15");
    EXPECT_EQ(joined(m.attribute_values(str("rtcp-mux"))), "");
    // An attribute without a value gives one empty entry and a missing one gives none. Both join
    // to "", so the size is what tells them apart.
    EXPECT_EQ(m.attribute_values(str("rtcp-mux")).size(), 1u);
    // Names must match whole: rtcp finds neither rtcp-mux nor rtcp-xr. They are also
    // case-sensitive, so Ptime finds nothing, although the type letters of lines such as S= and s=
    // are read in either case.
    EXPECT_EQ(joined(m.attribute_values(str("rtcp"))), "");
    EXPECT_EQ(m.attribute_values(str("rtcp")).size(), 0u);
    EXPECT_EQ(text_of(m.attribute(str("rtcp-xr"))), "rcvr-rtt=all");
    EXPECT_EQ(text_of(m.attribute(str("Ptime"))), "");
    // The lookup goes by payload number, not position, and the result includes that number. For 18
    // there is an fmtp line but no rtpmap, so the result is empty.
    EXPECT_EQ(text_of(m.rtpmap(8)), "8 PCMA/8000");
    EXPECT_EQ(text_of(m.rtpmap(101)), "101 telephone-event/8000");
    EXPECT_EQ(text_of(m.rtpmap(18)), "");
    m.remove_rtpmap(101);
    EXPECT_EQ(text_of(m.rtpmap(101)), "");
    // Eight attributes less one: the rtpmap of 101 is gone but its fmtp line stays. Removing 18,
    // which has no rtpmap, then changes nothing and leaves its fmtp line alone.
    EXPECT_EQ(m.attributes.size(), 7u);
    m.remove_rtpmap(18);
    EXPECT_EQ(m.attributes.size(), 7u);
}

TEST(sdp_queries, attribute_line_helpers)
{
    // An attribute line needs a lower-case "a=" and at least one character after it, so "a=" alone
    // does not count.
    struct {
        const char* text;
        bool is_attribute;
    } cases[] = {{"a=x", true}, {"a=", false}, {"a", false}, {"", false}, {"b=x", false}, {"A=x", false}};
    for (auto& c : cases)
        EXPECT_EQ(is_attribute_line(str(c.text)), c.is_attribute) << c.text;
    EXPECT_EQ(text_of(attribute_body(str("a=ptime:20"))), "ptime:20");
    // attribute_body() also takes the bare "a=" that is_attribute_line() rejects, and gives an
    // empty body for it.
    EXPECT_EQ(text_of(attribute_body(str("a="))), "");
}

} // namespace
