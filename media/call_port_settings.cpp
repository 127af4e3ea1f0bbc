// media/call_port_settings.cpp -- call_port::apply_dialog_settings: an
// allocated port made ready for a new dialog.
#include "media/call_port.h"
#include "media/leg_invite.h"
#include "media/rtp_receive.h"
#include "media/srtp.h"
#include "runtime/random.h"
#include "settings/settings.h"
#include "sip/port_traces.h"

// Puts a port whose slot may have held an earlier dialog into the state a new dialog starts from,
// partly with fixed values and partly from the settings. apply_dialog_settings runs the helpers in
// turn: flags, media counters, sending state, then the RTP sockets, then the local description.
// The sockets come before the description because it prints their port number. The timers for call
// length and media supervision are armed after that, and their callbacks find the port by its
// index, so the slot must have been allocated first.
static const str srtp_suite_32 = "AES_CM_128_HMAC_SHA1_32";
static const str placeholder_address = "{x-pre-adrs}";
static const str a_sendrecv = "a=sendrecv";
// Media supervision never watches a connected call for less than this.
static const int least_media_timeout = 10;

// The case of the letters does not matter here: True and TRUE switch a setting on as well, and
// other texts leave it off.
static bool setting_is_true_nocase(int id)
{
    return get_setting(id).equals_nocase("true");
}

static bool setting_is_true(int id)
{
    return get_setting(id) == str("true");
}

static void apply_dialog_flags(call_port& cp)
{
    cp.peer_caps = peer_capabilities();
    cp.refer_sub.clear();
    cp.inbound = false;
    // Digest counts the requests sent with a nonce from 1, so a new dialog must not go on from the
    // old count.
    cp.digest_answer.nonce_count = 1;
    cp.use_proxy_in_dialog = false;
    cp.last_response_code = cp.last_response_cseq = 0;
    cp.rseq = 0;
    cp.rseq_cseq = 0;
    cp.peer_address.clear();
    cp.peer_transport = sip_transport();
    // The traces live in a table beside the ports, so the index is checked before it is used
    // there.
    if (cp.index >= 0 && cp.index < call_port_slots)
        call_port_traces[cp.index].clear();
    cp.policy_known = cp.policy_asked = false;
    cp.challenge_cancel = cp.challenge_bye = cp.challenge_other = false;
    cp.accept_redirect = false;
    cp.state_known = cp.state_asked = false;
    cp.alive = true;
    cp.play_loop = cp.play_alert = cp.play_cache = cp.play_failed = false;
    cp.srtp_required = false;
    cp.moh_volume = cp.moh_delta = cp.moh_target = 0;
    cp.listen_read = cp.listen_write = 0;
    cp.state_code = 0;
    cp.invite_done = cp.completed_elsewhere = cp.ring_without_sdp = cp.invite_outstanding = false;
    cp.provisional_seen = cp.cancel_waits = false;
    cp.hung_up = false;
    cp.hangup_reported = false;
}

static void apply_media_counters(call_port& cp)
{
    cp.tos = get_setting(setting_tos_rtp);
    cp.tone_detect = false;
    cp.rx_packets = cp.tx_packets = cp.rx_octets = cp.tx_octets = 0;
    cp.rx_ext_seq = 32768;
    rtp_receive_open_latch(cp);
    cp.mix_seq = cp.mix_repeat = 0;
    cp.stats.reset();
    cp.rtp_received = cp.talkspurt = cp.dtmf_marker_sent = false;
    cp.srtp_drops = 0;
    cp.srtp_replays = 0;
    cp.passthrough_mode = 0;
    cp.codec_lock = false;
    cp.inband_to_rfc4733 = false;
    cp.inband_duration = cp.inband_ts = 0;
    cp.inband_event = -1;
    cp.on_hold = false;
    cp.hold_count = 0;
    cp.report_dtmf = false;
    cp.last_event_ts = 0;
    cp.rx_event_pt = -1;
    // Slot 0 is a real port, so no peer has to be -1; update_codecs then orders the codecs by
    // preference alone.
    cp.peer = -1;
    cp.symmetric_rtp = setting_is_true_nocase(setting_symmetrical_rtp);
    cp.codec_preference = local_codec_maping.preference;
    // Written directly: a new dialog has no mixer to leave.
    call_port::reset_conference_and_rtcp(cp);
    // update_codecs drops the codecs an offer lacks while this is 1; at 0 the whole preference may
    // be offered.
    cp.oa_state = 0;
    cp.report_dtmf_no_te = setting_is_true_nocase(setting_inband_decoding);
    cp.detect_fax = false;
    cp.chosen_codec = -1;
    cp.tx_payload_bytes = 0;
    cp.sdp_passthrough = 0;
    cp.crypto_tag = 1;
    cp.packet_ms = get_setting(setting_packet_size).to_int();
}

static void apply_send_state(call_port& cp)
{
    // The start lies in 16384..49151, which leaves at least 16384 packets before the 16-bit
    // sequence number wraps.
    cp.tx_seq = 16384 + ((uint32_t)random_int() & 0x7FFF);
    cp.srtcp_index = 0;
    cp.tx_ts = (uint32_t)random_int() * 80u;
    cp.relaying = false;
    cp.last_relayed = rtimestamp();
    cp.seq_offset = cp.ts_offset = 0;
    cp.xr_loss_rle = setting_is_true(setting_rtcp_loss_rle);
    cp.xr_dup_rle = setting_is_true(setting_rtcp_dup_rle);
    cp.xr_rcpt_times = setting_is_true(setting_rtcp_rcpt_times);
    cp.xr_rcvr_rtt = setting_is_true(setting_rtcp_rcvr_rtt);
    cp.xr_stat_summary = setting_is_true(setting_rtcp_stat_summary);
    cp.xr_voip_metrics = setting_is_true(setting_rtcp_voip_metrics);
    cp.clock_active = false;
    cp.clock_ms = 0;
    cp.tx_event_ts = cp.tx_event_duration = 0;
    // Event 0 is the digit 0 in RFC 4733, so no event has to be -1.
    cp.tx_event = -1;
    cp.tx_event_key.clear();
    cp.rtp_timeout = 0;
    call_port_reset_call_timing(cp);
}

// The port's own description: one audio line on its RTP port, addresses left
// as placeholders for the printer, and fresh SDES keys for sending (their
// session keys are derived when the first packet goes out).
static void apply_local_sdp(call_port& cp)
{
    // Set before the audio line copies it below. set_srtp_profile can only raise the profile, so
    // this is where it falls back after a secure call.
    cp.profile = m_line::m_rtp_avp;
    cp.local_sdp.reset();
    cp.sent_sdp_text.clear();
    cp.sent_sdp_version.clear();
    cp.remote_sdp.reset();
    cp.local_sdp.origin_address = placeholder_address;
    cp.local_sdp.connection_address = placeholder_address;
    m_line audio;
    audio.media = m_line::m_audio;
    audio.profile = cp.profile;
    // The IPv4 socket gives the port number when it is open, else the IPv6 one; with neither open
    // the line says port 0.
    UDP& rtp = cp.rtp4.is_open() ? cp.rtp4 : cp.rtp6;
    audio.port = str(rtp.is_open() ? rtp.get_port() : 0, 1);
    cp.tx_key = random_bytes(srtp_master_key_bytes + srtp_master_salt_bytes);
    cp.crypto_suite = srtp_suite_32;
    cp.ssrc = random_bytes(4);
    // Takes both the master key and the SSRC, so the two are drawn before this call.
    srtp_key_send(cp.srtp[1], cp.tx_key, cp.ssrc);
    audio.attributes.push_back(a_sendrecv);
    cp.local_sdp.media.push_back(audio);
}

void call_port::apply_dialog_settings(call_port& port, const str& call_id)
{
    port.call_id = call_id;
    port.media_ipv4 = port.media_ipv6 = true;
    port.multicast = false;
    port.privacy = port.trying_sent = false;
    // A ring duration of 60 gives a lifetime of 92.
    port.invite_lifetime = get_setting(setting_max_ring_duration).to_int() + 32;
    apply_dialog_flags(port);
    apply_media_counters(port);
    apply_send_state(port);
    open_rtp_sockets(port);
    apply_local_sdp(port);
    port.channels[0].reset();
    port.channels[1].reset();
    // With 0 or less no duration timer is armed here.
    int most = get_setting(setting_max_call_duration).to_int();
    if (most > 0)
        set_max_duration(port, most, str("Maximum call duration"));
    port.rx_transcoder.reset_codecs();
    // set_rtp_timeout returns without arming anything while a hang-up tone counts as detected, so
    // the detector is reset before the supervision is set.
    port.tones.reset();
    port.tones.repeat_limit = get_setting(setting_tone_repeat).to_int();
    port.tones.power_threshold = get_setting(setting_tone_thres).to_int();
    int supervision = get_setting(setting_timeout_connected).to_int();
    // A setting of 5 or 0 becomes 10 and one of 60 stays 60, so the setting cannot switch
    // supervision off.
    set_rtp_timeout(port, supervision < least_media_timeout ? least_media_timeout : supervision);
}
