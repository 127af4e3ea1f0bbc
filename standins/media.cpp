// standins/media.cpp -- the receive entries of the call ports and music on
// hold, and the paging sockets, until the media path lands (see the header).
#include "standins/media.h"

#include "media/leg_requests.h"
#include "runtime/log.h"
#include "standins/standin_log.h"

call_port_hooks call_port_calls = {};
call_port_hangup_hooks call_port_hangup_calls = {};
call_port_rtp_destination_hooks call_port_rtp_destination_calls = {};

void open_multicast_ports()
{
    standin_called("open_multicast_ports");
}

void call_port::receive_rtp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now,
                            uint32_t kernel_time)
{
    if (call_port_calls.receive_rtp)
        call_port_calls.receive_rtp(port, datagram, sender, now, kernel_time);
}

void call_port::receive_rtcp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (call_port_calls.receive_rtcp)
        call_port_calls.receive_rtcp(port, datagram, sender, now);
}

void call_port::receive_t38(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (call_port_calls.receive_t38)
        call_port_calls.receive_t38(port, datagram, sender, now);
}

void moh_rtp_receive(moh_rtp& stream, const str& datagram, const ip_adr& sender)
{
    if (call_port_calls.moh_rtp_receive)
        call_port_calls.moh_rtp_receive(stream, datagram, sender);
}

void call_port::check_passthrough_source(passthrough_entry& entry, const ip_adr& sender)
{
    rtimestamp now = rtimestamp::now();
    if (sender != entry.remote && (entry.last_change.ns == 0 || now.ns - entry.last_change.ns > 100000000)) {
        if (log_enabled(2, 5))
            log_message(2, 5, "Passthrough: Changing destination", str::null);
        entry.remote = sender;
    }
    entry.last_change = now;
}

call_port_timeout_hooks call_port_timeout_calls = {};

void call_port_on_transaction_timeout(int index)
{
    if (call_port_timeout_calls.on_transaction_timeout)
        call_port_timeout_calls.on_transaction_timeout(index);
}

void call_port::hangup(int slot, const str& reason)
{
    if (call_port_hangup_calls.hangup)
        call_port_hangup_calls.hangup(slot, reason);
    else
        standin_called("call_port::hangup");
}

void call_port::abs_hangup(int slot)
{
    if (call_port_hangup_calls.abs_hangup)
        call_port_hangup_calls.abs_hangup(slot);
    else
        standin_called("call_port::abs_hangup");
}

void call_port::rtp_hangup(int slot)
{
    if (call_port_hangup_calls.rtp_hangup)
        call_port_hangup_calls.rtp_hangup(slot);
    else
        standin_called("call_port::rtp_hangup");
}

void call_port_choose_rtp_destination(call_port& port)
{
    if (call_port_rtp_destination_calls.choose_rtp_destination)
        call_port_rtp_destination_calls.choose_rtp_destination(port);
}

void call_port_cancel_timeout_proc(int slot)
{
    if (slot < 0 || slot >= call_port_slots || call_ports[slot].index != slot)
        return;
    standin_called("cancel_timeout_proc");
    call_port_send_cancel(call_ports[slot]);
}

call_port_offer_answer_hooks call_port_offer_answer_calls = {};

void call_port_send_response_with_sdp(call_port& port, int code, const str& reason, const sdp& description)
{
    if (call_port_offer_answer_calls.send_response_with_sdp)
        call_port_offer_answer_calls.send_response_with_sdp(port, code, reason, description);
    else
        standin_called("call_port::send_response_with_sdp");
}

void call_port_send_response(call_port& port, int code, const str& reason)
{
    if (call_port_offer_answer_calls.send_response)
        call_port_offer_answer_calls.send_response(port, code, reason);
    else
        standin_called("call_port::send_response");
}

void call_port_update_t38_peer(call_port& port, const sdp& description)
{
    if (call_port_offer_answer_calls.update_t38_peer)
        call_port_offer_answer_calls.update_t38_peer(port, description);
}

bool call_port_answer_t38(call_port& port, const sdp& description)
{
    return call_port_offer_answer_calls.answer_t38 && call_port_offer_answer_calls.answer_t38(port, description);
}

void call_port_event_dialog_dtmf(int slot, char key)
{
    if (call_port_offer_answer_calls.dialog_dtmf)
        call_port_offer_answer_calls.dialog_dtmf(slot, key);
}

void call_port_negotiate_rtcp_xr(call_port& port, const str& value)
{
    if (call_port_offer_answer_calls.negotiate_rtcp_xr)
        call_port_offer_answer_calls.negotiate_rtcp_xr(port, value);
}

call_port_response_hooks call_port_response_calls = {};

void call_port_update_passthrough(call_port& port)
{
    if (call_port_response_calls.update_passthrough)
        call_port_response_calls.update_passthrough(port);
    else
        standin_called("call_port::update_passthrough");
}

void call_port_schedule_rtcp_update(call_port&)
{
    standin_called("call_port::schedule_rtcp_update");
}
