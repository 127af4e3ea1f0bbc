// media/leg_sdp_reinvite.cpp -- SendReinvite: a new offer on one side of a
// bridge of two legs, so that both peers negotiate their media again (for
// instance to bring media back to us after a direct path, or to pass a new
// stream through). Which side sends depends on who has answered its peer
// and on trunks, whose providers may not take a re-INVITE.
#include "media/call_port_controls.h"
#include "media/codec_negotiation.h"
#include "media/leg_sdp.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "settings/settings.h"

static bool reinvite_on_trunk(const call_port& port)
{
    return !port.trunk_name.empty();
}

static bool reinvite_has_answered(const call_port& port)
{
    return port.oa_state == 4 || port.oa_state == 5;
}

// The leg that sends the new offer; null for none.
static call_port* reinvite_target(call_port& port, call_port& other)
{
    bool own_trunk = reinvite_on_trunk(port), other_trunk = reinvite_on_trunk(other);
    if (!own_trunk && !other_trunk) {
        if (reinvite_has_answered(port))
            return &other;
        return reinvite_has_answered(other) ? &port : nullptr;
    }
    if (other_trunk && !own_trunk)
        return &port;
    if (own_trunk && !other_trunk)
        return &other;
    if (log_enabled(1, 5))
        log_message(1, 5, "Re-INVITE on trunk", str::null);
    return get_setting(setting_trunk_reinvite) == str("true") ? &port : nullptr;
}

void call_port_send_reinvite(call_port& port)
{
    expect_srv_run_mutex();
    if (port.index < 0)
        return;
    int slot = port.rtp_destinations.size() == 1 ? *port.rtp_destinations.begin() : -1;
    if (slot < 0 || slot >= call_port_slots || call_port::is_free(call_ports[slot])) {
        if (log_enabled(1, 5))
            log_message(1, 5, "Re-INVITE is not possible because there is no other side", str::null);
        return;
    }
    call_port* target = reinvite_target(port, call_ports[slot]);
    if (!target) {
        if (log_enabled(1, 5))
            log_message(1, 5, "Cannot perform Re-INVITE", str::null);
        return;
    }
    // RFC 3264 5: no new offer while one is unanswered, unless UPDATE can
    // carry it; RFC 3261 14.1: no second INVITE while the first is not finished.
    if (target->oa_state == 3 && !target->peer_caps.update) {
        if (log_enabled(1, 5))
            log_message(1, 5, "Cannot send Re-INVITE (offer has already been sent and UA does not support UPDATE)",
                        str::null);
        return;
    }
    if (target->invite_outstanding) {
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("Call %s: re-INVITE not sent while the last INVITE is not finished",
                                          target->call_id), str::null);
        return;
    }
    if (log_enabled(1, 7))
        log_message(1, 7, "Performing Re-INVITE", str::null);
    update_codecs(*target);
    target->local_sdp.session_version = increment_number_text(target->local_sdp.session_version);
    call_port_build_local_media(*target);
    call_port_send_session_update(*target);
}
