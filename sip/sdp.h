// sip/sdp.h -- session descriptions (RFC 4566) as the call ports use them:
// the session values we act on in fields, every other line kept as raw text,
// and one m_line per media section.
// Owns:    nothing global but the constants below (built before ordinary
//          static objects).
// Lock:    none of its own; a description belongs to a call port or a SIP
//          message and is used under srv_run_mutex.
// Runs on: the SIP worker and the threads of the server core.
//
// Stored descriptions carry address placeholders ("{x-pre-ipv}" in the o= and
// c= lines, "{x-pre-adrs}" as our own address); the SIP printer replaces them
// for each interface, so one stored description serves them all.
#pragma once

#include <vector>

#include "runtime/str.h"

class m_line {
public:
    str media;                      // "audio", "video" or "image"
    str port;                       // "0" for a rejected stream
    str profile;                    // "RTP/AVP", "RTP/SAVP" or "udptl"
    std::vector<str> formats;       // payload numbers, or "t38"
    // Every other line of the section as written, type letter and "=" included
    // (a=rtpmap, a=fmtp, a=crypto, ..., and c=, b=, i=, k= lines).
    std::vector<str> attributes;
    // "a=sendrecv", "a=sendonly", "a=recvonly", "a=inactive" or empty: read
    // from a peer or set by sdp::set_direction; never printed (the port writes
    // the direction it sends as an ordinary attribute line).
    str direction;

    static const str m_audio;
    static const str m_video;
    static const str m_image;
    static const str m_rtp_avp;
    static const str m_rtp_savp;
    static const str m_udptl;
    static const str m_tcp;
    static const str m_t38;

    // Values of the lines "a=<name>:<value>" in order ("a=<name>" alone gives
    // an empty value); the name is compared byte for byte.
    std::vector<str> attribute_values(const str& name) const;
    str attribute(const str& name) const;       // the first such value, or empty
    str ptime() const;
    // Value of the first "a=rtpmap:" line for that payload number ("0 PCMU/8000").
    str rtpmap(int payload) const;
    void remove_rtpmap(int payload);
};

class sdp {
public:
    str role;                   // a_offer or a_answer as the port records it; never printed
    str user;                   // o= user name
    str session_id;             // o= session id, decimal
    str session_version;        // o= session version, decimal
    str origin_address;         // o= address
    str timing;                 // t= value
    str session_name;           // s= value
    str bandwidth;              // b= value, empty for none
    str connection_address;     // address of the c= line
    std::vector<str> attributes;    // session-level "a=" lines
    std::vector<m_line> media;

    static const str a_offer;
    static const str a_answer;

    // A new description: user and session name "-", timing "0 0", a random
    // session id and a version equal to it.
    sdp();
    // Parsed from text; what the text lacks stays empty.
    explicit sdp(const str& text);

    void reset();
    // Replaces every field from the text; never fails. Direction lines move to
    // m_line::direction, session lines other than o, s, c, b, t and a are dropped.
    void parse(const str& text);
    // The description as text with CRLF line ends; with_crypto false leaves
    // out every "a=crypto" line (SDES keys).
    str print(bool with_crypto) const;

    // Direction word of the first audio section ("" when it has none);
    // "sendrecv" when there is no audio section.
    str direction() const;
    // Sets the direction of every audio section to "a=" and the word.
    void set_direction(const str& word);
    // No media section, or the first lists no format.
    bool lacks_media() const;
    // Port of the first section of that media word; empty when none.
    str media_port(const str& media_word) const;
};

// At least three bytes beginning with "a=".
bool is_attribute_line(const str& text);
// The text after its first two bytes.
str attribute_body(const str& text);
