// media/leg_sdp_local.cpp -- the port's own description and when it goes out.
#include "media/codec_negotiation.h"
#include "media/leg_answers.h"
#include "media/leg_requests.h"
#include "media/leg_sdp.h"
#include "runtime/text_tools.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "settings/settings.h"

namespace {

// Has to match the start of what crypto_line writes, because call_port_update_crypto_line finds
// the line to replace by this prefix.
const str a_crypto_prefix = "a=crypto:";
const str a_sendonly = "a=sendonly";
const str a_recvonly = "a=recvonly";
const str a_inactive = "a=inactive";
// Base64 of a key stays on one line inside an attribute.
const int base64_one_line = 2147483647;

str crypto_line(const call_port& cp)
{
    str key = base64_encode(cp.tx_key, base64_one_line);
    return str::format("a=crypto:%d %s inline:%s", cp.crypto_tag, cp.crypto_suite, key);
}

// The order of available_codecs becomes the order of the payload numbers on the m= line, which a
// peer reads as our preference.
void add_codec_lines(const call_port& cp, m_line& line)
{
    for (int codec : cp.available_codecs) {
        int payload = cp.codec_map.codec_to_payload(codec);
        // A number already mapped with the peer wins over our own default. A codec with neither is
        // left out of both the formats and the attributes, so the two lists stay in step.
        if (payload < 0)
            payload = local_codec_payload(codec);
        if (payload < 0)
            continue;
        line.attributes.push_back(str::format("a=rtpmap:%d %s", payload, get_codec_name(codec)));
        line.formats.push_back(str(payload, 1));
        // For G.729 a missing annexb parameter means yes, so the no has to be written out.
        if (codec == codec_dtmf)
            line.attributes.push_back(str::format("a=fmtp:%d 0-16", payload));
        else if (codec == codec_g729)
            line.attributes.push_back(str::format("a=fmtp:%d annexb=no", payload));
    }
}

// The port's own ptime_text goes out whatever the settings say. Without it, the packet size
// setting is named only when the always-send setting is "true" and the size isn't empty.
void add_ptime_line(const call_port& cp, m_line& line)
{
    if (!cp.ptime_text.empty()) {
        line.attributes.push_back(str::format("a=ptime:%s", cp.ptime_text));
        return;
    }
    str packet_size = get_setting(setting_packet_size);
    if (get_setting(setting_always_send_ptime) == str("true") && !packet_size.empty())
        line.attributes.push_back(str::format("a=ptime:%s", packet_size));
}

// The words keep the order of the table, separated by one space: with xr_loss_rle and
// xr_voip_metrics set the line is "a=rtcp-xr:pkt-loss-rle voip-metrics". With no flag set there is
// no line at all.
void add_rtcp_xr_line(const call_port& cp, m_line& line)
{
    struct wish {
        bool set;
        const char* word;
    };
    const wish wishes[] = {
        {cp.xr_loss_rle, "pkt-loss-rle"},   {cp.xr_dup_rle, "pkt-dup-rle"},
        {cp.xr_rcpt_times, "pkt-rcpt-times"}, {cp.xr_rcvr_rtt, "rcvr-rtt=all"},
        {cp.xr_stat_summary, "stat-summary=loss,dup,jitt"}, {cp.xr_voip_metrics, "voip-metrics"},
    };
    str words;
    for (const wish& w : wishes) {
        if (!w.set)
            continue;
        if (!words.empty())
            words.append(' ');
        words.append(w.word);
    }
    if (!words.empty())
        line.attributes.push_back(str("a=rtcp-xr:") + words);
}

// The direction we send mirrors the peer's: the last media line that holds
// or stops its sending decides.
str answer_direction(const call_port& cp)
{
    // Stays sendrecv when the peer has no media lines or none of them restricts the direction. A
    // later sendrecv line doesn't undo an earlier restriction: sendonly followed by sendrecv still
    // gives recvonly. The word has no "a=" in front; call_port_build_local_media adds it.
    str result = "sendrecv";
    for (const m_line& m : cp.remote_sdp.media) {
        if (m.direction == a_sendonly)
            result = "recvonly";
        else if (m.direction == a_recvonly)
            result = "sendonly";
        else if (m.direction == a_inactive)
            result = "inactive";
    }
    return result;
}

// UPDATE, or a re-INVITE once the call is answered, with the port's
// description, or the one it passes through.
void send_description_request(call_port& cp, const str& method)
{
    sip_packet request(method, cp.local_party, cp.remote_party, cp.call_id, str::null);
    if (cp.sdp_passthrough != 0) {
        request.sdps.push_back(call_port_passthrough_description(cp));
    } else {
        call_port_set_sdp_role(cp);
        request.sdps.push_back(call_port_local_description_to_send(cp));
    }
    request.content_type = c_application_sdp;
    add_capability_headers(request);
    request.secure_only = cp.srtp_required;
    // Set only for an INVITE and before it is sent: while invite_outstanding is true,
    // call_port_send_reinvite refuses to start another one.
    if (method == m_invite) {
        cp.invite_done = true;
        cp.invite_outstanding = true;
    }
    call_port_send_request(cp, request);
}

// The state the port's next description puts it in; answer_held is set when
// it is the final answer to a held INVITE.
void advance_oa_state(call_port& cp, bool& answer_held)
{
    int s = cp.state_code;
    answer_held = false;
    switch (cp.oa_state) {
    // From state 1 our description is an answer: with state_code 183 the port goes to 4, with 200
    // straight to 5. A port in 4 moves to 5 once the code reaches 200, and only that step can set
    // answer_held.
    case 1:
        cp.oa_state = s < 200 ? 4 : 5;
        break;
    case 4:
        if (s >= 200) {
            cp.oa_state = 5;
            answer_held = !cp.held_invite.method.empty();
        }
        break;
    case 5:
        break;
    default:
        cp.oa_state = 3;
        break;
    }
}

} // namespace

void call_port_build_local_media(call_port& port)
{
    str direction = answer_direction(port);
    for (m_line& line : port.local_sdp.media) {
        if (line.media != m_line::m_audio)
            continue;
        // Emptied first, so that building again replaces the old codecs and attributes instead of
        // adding a second set. Lines of other media keep theirs.
        line.formats.clear();
        line.attributes.clear();
        // Without a send key the line gets no a=crypto and keeps the profile it already had.
        if (!port.tx_key.empty()) {
            line.attributes.push_back(crypto_line(port));
            line.profile = port.profile;
        }
        add_codec_lines(port, line);
        add_ptime_line(port, line);
        add_rtcp_xr_line(port, line);
        line.attributes.push_back(str("a=") + direction);
    }
}

void call_port_update_crypto_line(call_port& port)
{
    for (m_line& line : port.local_sdp.media) {
        if (line.media != m_line::m_audio)
            continue;
        // An audio line without a=crypto gets none here; only call_port_build_local_media adds
        // one.
        for (str& a : line.attributes) {
            if (a.left(a_crypto_prefix.length()) == a_crypto_prefix) {
                a = crypto_line(port);
                break;
            }
        }
    }
}

void call_port_set_sdp_role(call_port& port)
{
    if (port.oa_state == 3)
        port.local_sdp.role = sdp::a_offer;
    else if (port.oa_state == 4 || port.oa_state == 5)
        port.local_sdp.role = sdp::a_answer;
    else
        port.local_sdp.role.clear();
}

void call_port_offer_update(call_port& port)
{
    if (port.available_codecs.empty())
        update_codecs(port);
    if (port.available_codecs.empty())
        return;
    // Media lines that exist are kept as they are, so a caller that changed codecs or direction
    // must rebuild them first, as call_port_send_reinvite does.
    if (port.local_sdp.lacks_media())
        call_port_build_local_media(port);
    call_port_send_session_update(port);
}

void call_port_send_session_update(call_port& port)
{
    int s = port.state_code;
    // Only codes 101 to 299 go on. 100 returns silently, while 486, for example, returns with a
    // log line.
    if (s <= 100 || s >= 300) {
        if (s >= 300 && log_enabled(1, 8))
            log_message(1, 8, str::format("Update: Don't update codecs because call is in state %d", s),
                        str::null);
        return;
    }
    // Any ringing code goes out as a plain 180, even when the state is 183. Returning before
    // advance_oa_state leaves oa_state untouched, so the description is still due with the 200.
    if (s >= 180 && s <= 199 && port.ring_without_sdp) {
        call_port_send_response(port, 180, str("Ringing"));
        return;
    }
    bool passing = port.sdp_passthrough != 0;
    if (!passing && port.available_codecs.empty())
        return;
    bool answer_held = false;
    // Must come before the payload mapping and the role, since both depend on the new oa_state.
    advance_oa_state(port, answer_held);
    if (!answer_held) {
        if (!passing && (port.oa_state == 4 || port.oa_state == 5))
            call_port_map_local_payloads(port);
        if (passing && !port.held_invite.method.empty()) {
            call_port_send_response_with_sdp(port, s, port.state_reason, call_port_passthrough_description(port));
            return;
        }
        // With no INVITE left to answer, the description needs a request of its own. Below 200 a
        // peer without UPDATE gets nothing, because a re-INVITE has to wait for the final answer
        // to the first INVITE.
        if (port.held_invite.method.empty()) {
            if (port.peer_caps.update)
                send_description_request(port, m_update);
            else if (s >= 200)
                send_description_request(port, m_invite);
            return;
        }
    }
    call_port_set_sdp_role(port);
    call_port_send_response_with_sdp(port, s, port.state_reason, call_port_local_description_to_send(port));
}

const sdp& call_port_local_description_to_send(call_port& port)
{
    // Compared without its version, so that a changed version alone doesn't count as a change. If
    // 7 was sent last, a different text goes out as 8 and the same text as 7 again. This also
    // overrides the step call_port_send_reinvite has already made: its 8 stays 8 when the text
    // changed and returns to 7 when it did not.
    sdp unversioned = port.local_sdp;
    unversioned.session_version.clear();
    str text = unversioned.print(true);
    if (!port.sent_sdp_version.empty()) {
        if (text == port.sent_sdp_text)
            port.local_sdp.session_version = port.sent_sdp_version;
        else
            port.local_sdp.session_version = increment_number_text(port.sent_sdp_version);
    }
    port.sent_sdp_text = text;
    port.sent_sdp_version = port.local_sdp.session_version;
    return port.local_sdp;
}

void call_port_note_passed_description(call_port& port)
{
    // With the remembered text gone, the next own description counts as changed even if its media
    // are the same: after a passed one with version 8 it goes out as 9.
    port.sent_sdp_text.clear();
    port.sent_sdp_version = port.local_sdp.session_version;
}
