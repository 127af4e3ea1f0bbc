// sip/transactions_finished.cpp -- the end of a transaction: a record whose
// remaining job is only to be matched and perhaps repeated takes its compact
// form (finished_packet, sip/pending_packets.h), and a received message of
// such a transaction is handled from that form (see sip/transactions.h).
#include "sip/transactions.h"

#include "sip/sip_ports.h"
#include "sip/sip_socket_send.h"
#include "sip/sip_trace.h"
#include "sip/sip_words.h"

namespace {

// What a finished record still does: nothing is routed or retransmitted any
// more, and its lifetime's end reports nothing (a request answered, a final
// INVITE response acknowledged, or a message whose end is silent anyway).
bool is_finished(const pending_packet& r)
{
    const sip_packet& m = r.message;
    if (!r.destinations.empty())
        return false;
    if (m.is_request) {
        if (m.method == m_ack)
            return r.transport.is_udp() && !r.sent_text.empty();
        // Credentials not used yet could still answer a challenge.
        return r.completed && m.method != m_discover && (m.auth_user.empty() || m.auth_attempts != 0);
    }
    // A response is repeated from its bytes, which only a UDP send keeps.
    if (!r.transport.is_udp() || r.sent_text.empty())
        return false;
    if (m.cseq_method == m_invite)
        return r.completed && m.code > 199;
    return !r.retransmit;
}

// The kept bytes again, to where they went.
void send_again(const finished_packet& f)
{
    if (sip_udp_ports.empty())
        return;
    ip_adr destination = finished_packet_destination(f);
    str bytes = finished_packet_part(f, fp_bytes);
    send_on_sip_socket(finished_packet_part(f, fp_socket), destination, bytes, sip_transport(sip_transport::udp));
    // The trace reads the method (its switch setting) and the port.
    sip_packet shown;
    shown.is_request = f.is_request;
    shown.cseq_method = finished_packet_part(f, fp_cseq_method);
    shown.port_index = f.port_index;
    trace_sip_packet(shown, format_transport_address(sip_transport::udp, destination), str("Tr"), bytes);
}

} // namespace

bool finish_record(int number)
{
    pending_packet* r = pending_packet_find(number);
    if (!r || !is_finished(*r))
        return false;
    pending_packet_compact(number, *r);
    return true;
}

int finished_repetition(const sip_packet& p, const finished_packet& f, const str& from_tag)
{
    if (!finished_packet_part_is(f, fp_from_tag, from_tag))
        return -1;
    if (!p.is_request) {
        if (f.is_ack && p.cseq_method == m_invite) {
            send_again(f);
            return 1;
        }
        if (!finished_packet_part_is(f, fp_cseq_method, p.cseq_method))
            return -1;
        // 100 Trying and the like only tell that the request arrived.
        return p.code < 180 ? 1 : 0;
    }
    if (p.method == m_ack || f.is_request || !finished_packet_part_is(f, fp_cseq_method, p.method))
        return -1;
    if (f.transport == sip_transport::udp)
        send_again(f);
    return 1;
}

bool erase_finished_response(const sip_packet& m)
{
    str from_tag = m.from.tag();
    for (finished_index::iterator f : finished_packets_of(m.call_id, m.cseq)) {
        if (!f->second.is_request && finished_packet_part_is(f->second, fp_cseq_method, m.cseq_method) &&
            finished_packet_part_is(f->second, fp_from_tag, from_tag)) {
            finished_packet_erase(f);
            return true;
        }
    }
    return false;
}
