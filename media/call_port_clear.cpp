// media/call_port_clear.cpp -- call_port::clear: a port back to its free
// state, every link to other ports undone on both sides and every timer
// cancelled, so that nothing outlives the dialog it was made for.
#include <cstdint>

#include "media/call_port.h"
#include "media/conference_mixer.h"
#include "media/rtp_socket_pool.h"
#include "sip/port_traces.h"

static bool clear_slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

// The channels other ports feed into this one: the feeding port forgets us.
static void clear_fed_channels(call_port& cp, int own)
{
    for (media_channel& ch : cp.channels) {
        if (clear_slot_is_valid(ch.source) && ch.source != own) {
            call_port& source = call_ports[ch.source];
            if (ch.kind == channel_destination) {
                source.rtp_destinations.erase(own);
                call_port::update_peer(source);
            } else if (ch.kind == channel_listener)
                source.listeners.erase(own);
        }
        ch.reset();
    }
}

// The channels this port feeds in other ports.
static void clear_feeding(std::set<int>& targets, int own, int kind)
{
    if (clear_slot_is_valid(own))
        for (int t : targets)
            if (clear_slot_is_valid(t))
                call_port::close_channel(call_ports[t], own, kind);
    targets.clear();
}

static void clear_dialog(call_port& cp)
{
    cp.call_id.clear();
    cp.local_party.clear();
    cp.remote_party.clear();
    cp.identity.clear();
    cp.icid_value.clear();
    cp.orig_ioi.clear();
    cp.privacy_style.clear();
    cp.trunk_name.clear();
    cp.digest_answer = digest_answer_state();
    cp.route_sets.clear();
    cp.first_target.clear();
    cp.outbound_proxy.clear();
    cp.flow_socket.clear();
    cp.signalling_source.clear();
    cp.foreign_media_drops = 0;
    cp.last_invite.reset();
    cp.last_request.reset();
    cp.held_invite.reset();
    cp.held_request.reset();
    cp.auth_realm.clear();
    cp.auth_user.clear();
    cp.auth_pass.clear();
    cp.policy_queue.clear();
    cp.state_queue.clear();
    cp.confirm_timer.cancel();
    cp.issued_nonces.clear();
    cp.connect_time = rtimestamp();
}

static void clear_play_and_record(call_port& cp)
{
    cp.play_text.clear();
    cp.play_list.clear();
    cp.player.release();
    cp.moh.close();
    cp.moh_file.clear();
    for (auto& [id, rec] : cp.recordings)
        rec.writer.release();
    cp.recordings.clear();
    for (str& block : cp.listen_ring)
        block.clear();
}

static void clear_state_texts(call_port& cp)
{
    cp.alert_info.clear();
    cp.user_agent.clear();
    cp.diversion.clear();
    cp.picture.clear();
    cp.related_call_id.clear();
    cp.state_reason.clear();
    cp.bye_reason.clear();
    cp.hangup_reason.clear();
}

void call_port::reset_conference_and_rtcp(call_port& cp)
{
    cp.conference = 0;
    cp.moderator = cp.muted = cp.rtcp_bye_pending = false;
    cp.remote_jitter = 0;
    cp.cname.clear();
    cp.lsr.clear();
    cp.remote_metrics.clear();
    cp.local_metrics.clear();
    cp.sr_received_at = walltime();
}

static void clear_media(call_port& cp)
{
    cp.dtmf_tx_gen.reset();
    cp.dtmf_rx_gen.reset();
    cp.dtmf_in.reset();
    cp.rx_transcoder.reset_codecs();
    cp.synth_samples = 0;
    cp.remote_ssrc.clear();
    cp.rtp_source.clear();
    cp.latch_start = rtimestamp();
    cp.latch_packets = 0;
    // The relay counters are the call's: the next call on the slot starts at 0.
    cp.last_passthrough = rtimestamp();
    cp.passthrough_packets = cp.passthrough_bytes = 0;
    cp.relayed_packets = cp.relayed_bytes = 0;
    cp.rtp_destination.clear();
    cp.rtcp_source.clear();
    cp.rtcp_destination.clear();
    cp.rtcp_timer.cancel();
    cp.last_rx = rtimestamp();
    call_port::reset_conference_and_rtcp(cp);
    cp.local_address.clear();
    cp.contact_uri.reset();
    cp.local_sdp.reset();
    cp.sent_sdp_text.clear();
    cp.sent_sdp_version.clear();
    cp.remote_sdp.reset();
    cp.available_codecs.clear();
    cp.codec_map.clear();
    cp.media_address.clear();
    cp.passthrough_sdp.reset();
    cp.passthrough.clear();
    cp.t38.reset();
    cp.t38_4.close();
    cp.t38_6.close();
    cp.t38_peer.clear();
}

static void clear_send(call_port& cp)
{
    cp.crypto_suite.clear();
    cp.rx_key.clear();
    cp.tx_key.clear();
    cp.srtp[0].reset();
    cp.srtp[1].reset();
    cp.profile.clear();
    cp.ptime_text.clear();
    cp.ssrc.clear();
    cp.clock_active = false;
    cp.clock_ms = 0;
    cp.tx_event_key.clear();
    cp.tx_transcoder.reset_codecs();
    cp.rtp_timer.cancel();
    cp.duration_timer.cancel();
    cp.duration_label.clear();
    cp.dialog_timers.clear();
    cp.ring_timer.cancel();
    cp.codec_preference.clear();
}

void call_port::clear(call_port& port)
{
    int own = call_ports.slot_of(port);   // -1 for a copy
    // A port of the table leaves its mixer, which would otherwise go on
    // mixing for the free slot; a copy has no mixer of its own.
    if (own >= 0)
        confmix_set_conference(own, 0);
    port.conference = 0;
    port.index = -1;
    port.in_use = false;
    // The media sockets rest before another port reuses them, or close.
    rtp_socket_give_back(port);
    clear_dialog(port);
    if (clear_slot_is_valid(own))
        call_port_traces[own].clear();
    clear_play_and_record(port);
    clear_fed_channels(port, own);
    clear_state_texts(port);
    clear_feeding(port.rtp_destinations, own, channel_destination);
    clear_feeding(port.listeners, own, channel_listener);
    port.peer = -1;
    clear_media(port);
    clear_send(port);
}
