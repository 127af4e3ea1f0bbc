// media/leg_dialog_reinvite.cpp -- an INVITE of an established dialog: the
// first one answered by the application's state, every later one answered
// with our description; a description that holds the call renews the SRTP
// send key, one that resumes it also starts a new RTP stream.
#include "media/call_port_hooks.h"
#include "media/codec_negotiation.h"
#include "media/leg_answers.h"
#include "media/leg_dialog_requests.h"
#include "media/leg_sdp.h"
#include "media/srtp.h"
#include "runtime/lock_check.h"
#include "runtime/random.h"
#include "runtime/text_tools.h"
#include "settings/settings.h"

namespace {

// Media supervision never runs shorter than this, whatever the settings say.
const int least_supervision_seconds = 10;
// A resumed stream's sequence numbers start in the upper half of the first
// 32768, so that they are random and still far from wrapping.
const uint32_t resume_seq_base = 16384;

void supervise_media(call_port& port, int setting)
{
    int seconds = get_setting(setting).to_int();
    call_port::set_rtp_timeout(port, seconds < least_supervision_seconds ? least_supervision_seconds : seconds);
}

// A peer that put us on hold may have recorded what we sent; what follows
// goes under a key it has not seen.
void renew_send_key(call_port& port)
{
    if (!port.on_hold || port.tx_key.empty())
        return;
    port.tx_key = random_bytes(srtp_master_key_bytes + srtp_master_salt_bytes);
    call_port_update_crypto_line(port);
    port.local_sdp.session_version = increment_number_text(port.local_sdp.session_version);
    srtp_key_send(port.srtp[1], port.tx_key, port.ssrc);
}

bool is_hold_direction(const str& direction)
{
    return direction == "recvonly" || direction == "sendonly" || direction == "inactive";
}

void resume(call_port& port)
{
    if (port.on_hold && !port.tx_key.empty()) {
        port.ssrc = random_bytes(4);
        port.tx_seq = resume_seq_base + (uint32_t)(random_int() & 0x7fff);
        srtp_key_send(port.srtp[1], port.tx_key, port.ssrc);
    }
    port.on_hold = false;
    // The next packet carries the marker bit: a new talkspurt.
    port.talkspurt = false;
    for (int d : port.rtp_destinations)
        if (d >= 0 && d < call_port_slots && call_ports[d].in_use)
            call_port::clear_channel(call_ports[d], port.index, channel_destination);
    supervise_media(port, setting_timeout_connected);
    call_port::update_passthrough(port);
}

} // namespace

void call_port_process_reinvite(call_port& port, const sip_packet&)
{
    expect_srv_run_mutex();
    int code = port.state_code;
    if (code >= 180 && code <= 199) {
        // The provisional response went out when the state was set.
        port.invite_done = true;
        return;
    }
    if (code < 200 || code > 299) {
        if (code >= 300)
            call_port_send_response(port, code, port.state_reason);
        port.invite_done = true;
        return;
    }
    if (!port.invite_done) {
        call_port_send_connected(port);
        port.invite_done = true;
        return;
    }
    if (port.sdp_passthrough != 0) {
        supervise_media(port, setting_timeout_hold);
        port.invite_done = true;
        return;
    }
    if (port.t38.active) {
        // The fax description stands as the offer/answer left it: the codecs
        // would only put audio back.
        call_port_send_response_with_sdp(port, 200, c_ok, call_port_local_description_to_send(port));
        port.invite_done = true;
        return;
    }
    update_codecs(port);
    renew_send_key(port);
    call_port_build_local_media(port);
    call_port_send_session_update(port);
    str direction = port.remote_sdp.direction();
    if (call_port_events.dialog_hold)
        call_port_events.dialog_hold(port.index, direction);
    if (is_hold_direction(direction)) {
        port.on_hold = true;
        port.hold_count = 0;
        supervise_media(port, setting_timeout_hold);
        call_port::update_passthrough(port);
    } else {
        resume(port);
    }
    port.invite_done = true;
}
