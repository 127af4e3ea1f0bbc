// media/leg_start.cpp -- an outbound call leg from the elements of StartDialog
// (see the header).
#include "media/leg_start.h"

#include "codecs/codec_table.h"
#include "media/codec_negotiation.h"
#include "media/leg_invite.h"
#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "media/rtp_destination.h"
#include "media/rtcp.h"
#include "net/host_port.h"
#include "runtime/lock_check.h"
#include "settings/settings.h"

static const str media_only_word = "ip";
// A media-only port has nobody to tell it the stream ended: it stops when no
// RTP came back for this long at the least.
static const int least_media_only_timeout = 10;

// Play, recording and conference off on the fresh port. Written as fields:
// a port just allocated plays nothing, records nothing and is in no mixer,
// so there is nothing to stop or leave.
static void clear_media_sources(call_port& port)
{
    port.play_text.clear();
    port.play_list.clear();
    port.play_cache = false;
    port.recordings.clear();
    port.conference = 0;
    port.report_dtmf = false;
    port.play_loop = false;
    port.play_alert = false;
}

// Steps that every outbound port takes, media-only or SIP, in this order:
// the trunk may switch symmetric RTP and the contact, which the media
// profile and codecs then build on.
static void prepare_port(call_port& port, const outbound_leg_request& r)
{
    call_port::apply_dialog_settings(port, r.call_id);
    // The application decided this leg itself: requests on its dialog are
    // handled at once, not held for a state.
    port.state_known = true;
    clear_media_sources(port);
    call_port_set_trunk(port, r.trunk);
    call_port::set_srtp_profile(port, r.secure);
    if (!r.alert_info.empty())
        port.alert_info = r.alert_info;
    port.diversion = r.diversion;
    port.picture = r.picture;
    set_codecs(port, r.codecs, r.codec_lock);
    port.report_dtmf = r.analyse_dtmf;
}

static void set_partner(call_port& port, const outbound_leg_request& r)
{
    port.related_call_id = r.related_call_id;
    if (r.other_side < 0 || r.other_side >= call_port_slots)
        return;
    call_port::set_peer(port, r.other_side);
    const call_port& partner = call_ports[r.other_side];
    // A provider that sees both legs of a forwarded call links them by it.
    if (!r.trunk.empty() && partner.index == r.other_side && !partner.trunk_name.empty())
        port.related_call_id = partner.call_id;
}

// "ip:" host ":" port ":" payload type: the port streams RTP to that
// address through the shared multicast sockets and never speaks SIP.
// False when the text does not start with the "ip" field.
static bool start_media_only(call_port& port, const outbound_leg_request& r)
{
    if (r.media_destination.field(0, ':') != media_only_word)
        return false;
    str rest = r.media_destination.fields_from(1, ':');
    str ports = get_port_part(rest);
    ip_adr destination(string_to_ip(get_host_part(rest)), ports.field(0, ':').to_int());
    int payload = ports.field(1, ':').to_int();
    port.media_address = destination;
    int codec = local_payload_to_codec(payload);
    port.chosen_codec = codec;
    if (codec >= 0)
        port.codec_map.add(payload, codec);
    // A group stream is never encrypted: anyone in the group may listen.
    port.rx_key.clear();
    port.tx_key.clear();
    port.srtp[0].reset();
    port.srtp[1].reset();
    port.multicast = true;
    port.media_ipv4 = port.media_ipv6 = false;
    call_port_choose_rtp_destination(port);
    // The canonical name is kept with its terminating NUL, as RTCP sends it.
    port.cname = r.to;
    port.cname.append('\0');
    call_port_schedule_rtcp_update(port);
    int seconds = get_setting(setting_timeout_conference).to_int();
    call_port::set_rtp_timeout(port, seconds < least_media_only_timeout ? least_media_only_timeout : seconds);
    return true;
}

static void start_sip_leg(call_port& port, const outbound_leg_request& r)
{
    port.local_party.set(r.from);
    port.local_party.set_tag(r.local_tag);
    port.remote_party.set(r.to);
    port.remote_party.clear_tag();
    port.identity = r.identity;
    port.privacy = r.privacy;
    port.privacy_style = r.privacy_style;
    call_port_set_route_from_registration(port, r.targets, r.outbound_proxy, r.registration);
    // The state code 100 "Trying" starts an outgoing dialog: the codec list
    // is finalised, the offer built and the INVITE sent.
    call_port_set_state_code(port, 100, str("Trying"));
    call_port_schedule_rtcp_update(port);
}

outbound_leg_result call_port_start_allocated_leg(int slot, const outbound_leg_request& request)
{
    expect_srv_run_mutex();
    call_port& port = call_ports[slot];
    prepare_port(port, request);
    set_partner(port, request);
    port.auth_user = request.username;
    port.auth_pass = request.password;
    port.accept_redirect = request.accept_redirect;
    if (!request.media_destination.empty())
        return start_media_only(port, request) ? outbound_leg_result::media_only : outbound_leg_result::no_request;
    if (request.targets.empty())
        return outbound_leg_result::no_request;
    start_sip_leg(port, request);
    return outbound_leg_result::invite_sent;
}

int call_port_start_outbound_leg(const outbound_leg_request& request)
{
    expect_srv_run_mutex();
    int slot = allocate_call_port(request.call_id, request.local_tag);
    if (slot < 0)
        return -1;
    call_port_start_allocated_leg(slot, request);
    return slot;
}
