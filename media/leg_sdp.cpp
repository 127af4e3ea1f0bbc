// media/leg_sdp.cpp -- what a port learns from its peer's descriptions.
#include "media/leg_sdp.h"

#include <algorithm>

#include "media/call_port_hooks.h"
#include "media/rtcp.h"
#include "media/rtp_destination.h"
#include "media/rtp_receive.h"
#include "media/srtp.h"
#include "media/t38.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "sip/sip_words.h"

namespace {

const str c_connection_prefix = "c=";
const str c_connection_ipv = "c=IN {x-pre-ipv} ";
const str a_rtpmap = "rtpmap";
const str a_ptime = "ptime";
const str a_rtcp_xr = "rtcp-xr";
const str a_rtcp = "rtcp";
const str a_crypto = "crypto";
const str w_in = "IN";
const str w_ip4 = "IP4";
const str w_ip6 = "IP6";
const str srtp_suite_32 = "AES_CM_128_HMAC_SHA1_32";
const str srtp_suite_80 = "AES_CM_128_HMAC_SHA1_80";
const str srtp_suite_0 = "AES_CM_128_HMAC_SHA1_0";
// Static payload types; above them a number means nothing without an rtpmap.
const int last_static_payload = 95;

// A port number from a peer's text; 0 for anything that is not one.
int peer_port(const str& text)
{
    int port = text.is_number() ? text.to_int() : 0;
    return port > 0 && port <= 65535 ? port : 0;
}

bool is_rtp_profile(const str& profile)
{
    return profile == m_line::m_rtp_avp || profile == m_line::m_rtp_savp;
}

// The name of an "a=" line (before its ":") and its value.
void split_attribute(const str& line, str& out_name, str& out_value)
{
    str body = attribute_body(line);
    int colon = body.find(str(":"));
    out_name = colon < 0 ? body : body.left(colon);
    out_value = colon < 0 ? str() : body.substr(colon + 1);
}

// Authentication tag bytes of a suite we take; -1 for any other suite.
int srtp_tag_bytes(const str& suite)
{
    if (suite == srtp_suite_32)
        return 4;
    if (suite == srtp_suite_80)
        return 10;
    if (suite == srtp_suite_0)
        return 0;
    return -1;
}

// SDES (RFC 4568): the first crypto line with a suite we know and a whole
// master key and salt gives the receive key.
void take_crypto(call_port& cp, const m_line& line)
{
    for (const str& value : line.attribute_values(a_crypto)) {
        str suite = value.field(1, ' ');
        int tag_bytes = srtp_tag_bytes(suite);
        if (tag_bytes < 0)
            continue;
        str params = value.field(2, ' ');
        int colon = params.find(str(":"));
        if (colon < 0)
            continue;
        str encoded = params.substr(colon + 1).field(0, '|');
        str key = base64_decode(encoded);
        // A short key would leave the cipher reading past it; a peer that
        // sends one gets no SRTP from us rather than a weak one.
        if (key.length() != srtp_master_key_bytes + srtp_master_salt_bytes)
            continue;
        cp.crypto_suite = suite;
        cp.profile = line.profile;
        cp.crypto_tag = value.field(0, ' ').to_int();
        if (key != cp.rx_key) {
            cp.rx_key = key;
            cp.srtp[0].set_key(key.left(srtp_master_key_bytes), key.substr(srtp_master_key_bytes, srtp_master_salt_bytes));
        }
        cp.srtp[0].tag_bytes = cp.srtp[1].tag_bytes = tag_bytes;
        return;
    }
}

void take_ptime(call_port& cp, const str& value)
{
    cp.ptime_text = value;
    cp.packet_ms = value.to_int();
    if (value.is_number() && cp.packet_ms > 0 && cp.packet_ms % 10 == 0) {
        if (log_enabled(2, 7))
            log_message(2, 7, str::format("Set packet length to %d", format_arg(cp.packet_ms)), str::null);
        return;
    }
    if (log_enabled(2, 4))
        log_message(2, 4, str::format("Cannot process ptime %s", format_arg(value)), str::null);
    cp.packet_ms = get_setting(setting_packet_size).to_int();
    cp.ptime_text.clear();
}

// "port [IN IP4|IP6 address]" of an a=rtcp line.
void take_rtcp(const str& value, int& out_port, str& out_address)
{
    out_port = peer_port(value.field(0, ' '));
    str family = value.field(2, ' ');
    if (value.field(1, ' ') == w_in && (family.equals_nocase(w_ip4) || family.equals_nocase(w_ip6)))
        out_address = string_to_ip(value.field(3, ' '));
}

// A peer's rtpmap line; a name the codec table has no room for is not found
// and its payload type stays unmapped.
void take_rtpmap(codec_mapping& map, const str& value)
{
    str payload_text = value.field(0, ' ');
    str name = value.field(1, ' ');
    if (!payload_text.is_number() || name.empty())
        return;
    int payload = payload_text.to_int();
    if (payload < 0 || payload > 127)
        return;
    int codec = get_codec_id(name);
    if (codec <= 0)
        return;
    if (map.codec_to_payload(codec) < 0)
        map.add(payload, codec);
}

// Static formats from the system's own mapping, then the rtpmap lines.
void take_formats(codec_mapping& map, const m_line& line)
{
    for (const str& f : line.formats) {
        if (!f.is_number() || f.to_int() < 0 || f.to_int() > last_static_payload)
            continue;
        int codec = local_payload_to_codec(f.to_int());
        if (codec > 0)
            map.add(f.to_int(), codec);
    }
    for (const str& a : line.attributes) {
        if (!is_attribute_line(a))
            continue;
        str name, value;
        split_attribute(a, name, value);
        if (name.equals_nocase(a_rtpmap))
            take_rtpmap(map, value);
    }
}

// The c= and a= lines of the RTP line that set addresses, packet time and RTCP.
void take_line_attributes(call_port& cp, const m_line& line, int& rtcp_port, str& rtcp_address)
{
    for (const str& a : line.attributes) {
        if (a.left(2) == c_connection_prefix) {
            cp.media_address.adr = string_to_ip(a.field(2, ' '));
            continue;
        }
        if (!is_attribute_line(a))
            continue;
        str name, value;
        split_attribute(a, name, value);
        if (name.equals_nocase(a_ptime))
            take_ptime(cp, value.trim(str::lws));
        else if (name.equals_nocase(a_rtcp_xr))
            call_port_negotiate_rtcp_xr(cp, value.trim(str::lws));
        else if (name.equals_nocase(a_rtcp))
            take_rtcp(value.trim(str::lws), rtcp_port, rtcp_address);
    }
}

void log_chosen_codec(const call_port& cp)
{
    if (!log_enabled(2, 6))
        return;
    str name = get_codec_name(cp.chosen_codec);
    log_message(2, 6, str::format("Codec %s is chosen for call id %s", format_arg(name), format_arg(cp.call_id)),
                str::null);
}

// The audio path: everything the port sends and expects follows the peer.
void take_rtp_line(call_port& cp, const m_line& line, bool accept_keys, int& rtcp_port, str& rtcp_address)
{
    if (accept_keys)
        take_crypto(cp, line);
    if (cp.rx_key.empty())
        cp.tx_key.clear();
    cp.media_address.port = peer_port(line.port);
    take_formats(cp.codec_map, line);
    take_line_attributes(cp, line, rtcp_port, rtcp_address);
    std::list<int>& order = cp.codec_map.preference;
    for (const str& f : line.formats) {
        int codec = f.is_number() ? cp.codec_map.payload_to_codec(f.to_int()) : -1;
        if (codec > 0 && std::find(order.begin(), order.end(), codec) == order.end())
            order.push_back(codec);
    }
    if (cp.codec_map.codec_to_payload(codec_dtmf) >= 0)
        cp.report_dtmf_no_te = false;
    if (cp.oa_state == 2 && !order.empty()) {
        cp.chosen_codec = order.front();
        log_chosen_codec(cp);
    }
}

bool has_image_line(const sdp& description)
{
    for (const m_line& m : description.media)
        if (m_line_kind(m) == 1)
            return true;
    return false;
}

// With search_audio "true" one audio line is enough; else every line must be audio.
bool has_audio(const sdp& description)
{
    bool any = false, all = true;
    for (const m_line& m : description.media) {
        bool audio = m.media == m_line::m_audio;
        any = any || audio;
        all = all && audio;
    }
    return get_setting(setting_search_audio) == str("true") ? any : all;
}

} // namespace

int call_port_process_message_sdp(call_port& port, const sip_packet& message)
{
    if (message.sdps.empty()) {
        if (message.code >= 300 && port.sdp_passthrough == 2)
            call_port_passthrough_rejected(port, message);
        return 1;
    }
    int result = call_port_process_sdp(port, message.sdps.front(), message.transport.is_tls());
    // The answer comes from the other side's peer, later.
    if (message.code == 0 && message.method != m_ack && port.sdp_passthrough != 0)
        call_port_trying_for_passthrough(message);
    return result;
}

int call_port_process_sdp(call_port& port, const sdp& description, bool accept_keys)
{
    port.oa_state = port.oa_state == 3 ? 2 : 1;
    if (port.t38.active) {
        call_port_update_t38_peer(port, description);
        return 1;
    }
    if (port.invite_done && port.rtp_destinations.empty() && has_image_line(description)) {
        if (call_port_answer_t38(port, description) && call_port_events.dialog_dtmf)
            call_port_events.dialog_dtmf(port.index, 'F');
        return 1;
    }
    if (!port.rtp_destinations.empty() && (!has_audio(description) || port.sdp_passthrough == 2)) {
        call_port_take_passthrough_sdp(port, description);
        return 1;
    }
    port.remote_sdp = description;
    // The peer may send from wherever its new description says: latch afresh.
    rtp_receive_open_latch(port);
    port.codec_map.clear();
    port.media_address.adr = string_to_ip(description.connection_address);
    int rtcp_port = 0;
    str rtcp_address;
    for (const m_line& line : description.media) {
        if (!is_rtp_profile(line.profile))
            continue;
        take_rtp_line(port, line, accept_keys, rtcp_port, rtcp_address);
        break;
    }
    // A peer that holds by address only sends.
    if (port.media_address.adr == str(0, 0, 0, 0))
        port.remote_sdp.set_direction(str("sendonly"));
    if (rtcp_port == 0 && port.media_address.port > 0 && port.media_address.port < 65535)
        rtcp_port = port.media_address.port + 1;
    port.rtcp_destination.port = rtcp_port;
    port.rtcp_destination.adr = rtcp_address.empty() ? port.media_address.adr : rtcp_address;
    call_port_choose_rtp_destination(port);
    return 1;
}

void call_port_map_local_payloads(call_port& port)
{
    for (const m_line& line : port.local_sdp.media) {
        if (line.media != m_line::m_audio)
            continue;
        if (!line.formats.empty() && line.formats.front().is_number()) {
            port.chosen_codec = port.codec_map.payload_to_codec(line.formats.front().to_int());
            log_chosen_codec(port);
        }
        port.codec_map.clear();
        take_formats(port.codec_map, line);
    }
}

void set_sdp_connection(sdp& description, const str& address)
{
    description.connection_address = address;
    description.origin_address = address;
    for (m_line& m : description.media)
        for (str& a : m.attributes)
            if (a.left(2) == c_connection_prefix)
                a = c_connection_ipv + address;
}

int m_line_kind(const m_line& line)
{
    if (line.media == m_line::m_image && line.profile == m_line::m_udptl)
        return 1;
    if (line.media == m_line::m_video && is_rtp_profile(line.profile))
        return 2;
    return 0;
}

void line_connection_address(str& out, const std::vector<str>& lines)
{
    for (const str& a : lines)
        if (a.left(2) == c_connection_prefix)
            out = string_to_ip(a.field(2, ' '));
}
