// media/port_supervision.cpp -- the ends of the two timers that cut a call by
// themselves: the maximum call duration, and the media supervision, which
// hangs up a call whose media stopped and tells the operator why, with the
// dialog's messages attached.
// Lock:    srv_run_mutex, held by the SIP worker that runs the timers.
// Runs on: sip_thread_queue.
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "media/leg_answers.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "sip/port_traces.h"

namespace {

// The Reason header values of the hang-ups the port decides itself; the
// quotes belong to the value.
const str reason_call_duration("Preemption;cause=3;text=\"Maximum Call Duration\"");
const str reason_busy_tone("Preemption;cause=3;text=\"Busy Tone\"");
const str reason_no_media("Preemption;cause=3;text=\"No Media\"");
const str reason_media_timeout("Preemption;cause=3;text=\"Media Timeout\"");

// The port a timer was armed for; null, and a line under the timer's name,
// for a slot outside the table.
call_port* timer_port(int slot, const char* timer_name)
{
    if (slot >= 0 && slot < call_port_slots && call_ports[slot].index == slot)
        return &call_ports[slot];
    if (log_enabled(2, 2))
        log_message(2, 2, str::format("%s: Call %d not found", timer_name, slot), str::null);
    return nullptr;
}

// The operator's warning; the application sends it or not by the setting
// named as its type.
void send_supervision_email(const call_port& port, int setting, const str& subject, const str& body)
{
    if (log_enabled(2, 5))
        log_message(2, 5, subject, str::null);
    if (call_port_events.admin_email)
        call_port_events.admin_email(str(setting_catalogue_entry(setting).key), subject, body,
                                     call_port_traces[port.index]);
}

// The answered call heard nothing for rtp_timeout seconds: either the peer
// stopped sending while we send, or no media session ever came up.
str silent_call_reason(call_port& port)
{
    str local = port.local_party.uri().get_text(), remote = port.remote_party.uri().get_text();
    if (port.tx_packets != 0) {
        port.bye_reason = reason_no_media;
        str body = str::format("The call between %s and %s has been disconnected because of media timeout (%d "
                               "seconds), %d/%d packets have been received/sent\r\n",
                               local, remote, port.rtp_timeout, (int)port.rx_packets, (int)port.tx_packets);
        send_supervision_email(port, setting_email_rtp_timeout, str("RTP timeout"), body);
        return hangup_reason_nomedia;
    }
    port.bye_reason = reason_media_timeout;
    str body = str::format("The call between %s and %s has been disconnected because media session was not "
                           "established (source=%s).\r\n\r\n",
                           local, remote, ip_port_to_string(port.peer_address));
    send_supervision_email(port, setting_email_call_timeout, str("Unconnected call"), body);
    return hangup_reason_oneway;
}

} // namespace

void call_port::abs_hangup(int slot)
{
    call_port* port = timer_port(slot, "Maximum call duration");
    if (!port)
        return;
    call_port& cp = *port;
    if (log_enabled(2, 5))
        log_message(2, 5, str::format("%s on %s", cp.duration_label, cp.call_id), str::null);
    cp.bye_reason = reason_call_duration;
    call_port::hangup(slot, hangup_reason_callduration);
}

void call_port::rtp_hangup(int slot)
{
    call_port* port = timer_port(slot, "RTP Timeout");
    if (!port)
        return;
    call_port& cp = *port;
    // While packets flow the timer is never touched; it checks again when the
    // stream would have been silent for the whole timeout.
    rtimestamp due(cp.last_rx.ns + (int64_t)cp.rtp_timeout * 1000000000);
    if (!cp.last_rx.is_zero() && due > rtimestamp::now()) {
        cp.rtp_timer.set_at(&sip_thread_queue, due, callback(&call_port::rtp_hangup, slot));
        return;
    }
    str reason;
    if (cp.tones.detected) {
        cp.bye_reason = reason_busy_tone;
        reason = hangup_reason_busydetected;
        if (log_enabled(2, 8))
            log_message(2, 8,
                        str::format("Tone: Hangup tone detected on call from %s to %s", cp.local_party.uri().user(),
                                    cp.remote_party.uri().user()),
                        str::null);
    } else if (cp.alive && !cp.connect_time.is_zero()) {
        reason = silent_call_reason(cp);
    }
    // An unanswered or already ended call goes without a reason; the hang-up
    // acts once per dialog.
    call_port_hangup(cp, reason);
    cp.clock_active = false;
}
