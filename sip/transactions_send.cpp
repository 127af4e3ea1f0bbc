// sip/transactions_send.cpp -- the send side of the transactions: stamping,
// records, the sends over UDP, TCP and TLS, retransmission and the end of a
// record (see sip/transactions.h).
#include "sip/transactions.h"

#include "net/tcp.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/timeout.h"
#include "sip/branch_hash.h"
#include "sip/destination_choice.h"
#include "sip/dialog_cseqs.h"
#include "sip/dns_routing.h"
#include "sip/request_router.h"
#include "sip/sip_connection.h"
#include "sip/sip_connection_hooks.h"
#include "sip/sip_ports.h"
#include "sip/sip_socket_send.h"
#include "sip/sip_trace.h"
#include "sip/sip_words.h"
#include "sip/trunk_hooks.h"
#include "sip/request_router_hooks.h"

sip_wire_seam sip_wire_test_seam = {};

namespace {

const str via_udp("SIP/2.0/UDP ");
const str via_tcp("SIP/2.0/TCP ");
const str via_tls("SIP/2.0/TLS ");
const str via_unknown("SIP/2.0/XXX ");
const str branch_prefix(";branch=z9hG4bK-");
const str rport(";rport");
const str white_space(" \t\r\n");

// An idle connection we opened ourselves lives longer than an accepted one:
// the answers to our request come back on it.
const int opened_connection_timeout = 60;

void arm_lifetime(int number, pending_packet& record)
{
    // A final answer to an INVITE waits 64 T1 for its ACK (RFC 3261 17.2.1,
    // timer H), however long the call's INVITE was allowed to ring.
    const sip_packet& m = record.message;
    bool final_invite_answer = !m.is_request && m.cseq_method == m_invite && m.code >= 200;
    int ms = m.lifetime > 0 && !final_invite_answer ? m.lifetime * 1000 : transaction_lifetime_ms;
    record.lifetime_timer.set(&sip_thread_queue, rtimestamp::from_ms(ms), callback(&pending_packet_remove, number));
}

void arm_retransmission(int number, pending_packet& record)
{
    record.retransmit_timer.set(&sip_thread_queue, rtimestamp::from_ms(record.interval * transaction_t1_ms),
                                callback(&resend_packet, number));
}

void add_our_via(sip_packet& p, const str& protocol)
{
    p.vias.insert(p.vias.begin(), str::format("%s{x-pre-adr}:{x-pre-port}%s%s", protocol, p.branch, rport));
}

// The top Via with its protocol word replaced: the words up to the first run
// of white space go, the sent-by and parameters stay.
void set_via_protocol(sip_packet& p, const str& protocol)
{
    if (p.vias.empty())
        return;
    const str& via = p.vias.front();
    int i = 0;
    while (i < via.length() && !white_space.contains((char)via.at(i)))
        i++;
    while (i < via.length() && white_space.contains((char)via.at(i)))
        i++;
    p.vias.front() = protocol + via.substr(i);
}

// Transport, address and port of a sendable line ("udp 192.0.2.1 5060").
void take_line(pending_packet& record, const str& line)
{
    record.transport = sip_transport(line.field(0, ' '));
    record.destination = ip_adr(string_to_ip(line.field(1, ' ')), line.field(2, ' ').to_int());
}

void send_on_new_connection(pending_packet& record, const str& name)
{
    TCP tcp;
    tcp.connect(record.destination, true);
    auto [position, inserted] = sip_connections.try_emplace(name, tcp, record.transport);
    sip_connection& c = position->second;
    c.name = name;
    c.idle_timeout = opened_connection_timeout;
    str text = record.message.print(record.destination, record.transport);
    trace_sip_packet(record.message, format_transport_address(record.transport.value, record.destination),
                     str("Tx"), text);
    if (c.tls_active) {
        c.session.set_server_name(record.message.request_uri.host());
        c.session.set_log_prefix(str::format("SIP %s", name));
        c.session.start_client(ip_to_string(record.destination.adr, false));
        c.tcp.append_output(c.session.send(text));
    } else {
        c.tcp.append_output(text);
    }
    if (sip_connection_calls.start_thread)
        sip_connection_calls.start_thread(name);
}

void send_over_stream(pending_packet& record, const str& label)
{
    set_via_protocol(record.message, record.transport.is_tls() ? via_tls : via_tcp);
    if (record.destination.port <= 0)
        return;
    sip_transmit++;
    str name = ip_port_to_string(record.destination);
    record.socket = name;
    record.message.socket = name;
    auto c = sip_connections.find(name);
    if (c != sip_connections.end()) {
        str text = record.message.print(record.destination, record.transport);
        trace_sip_packet(record.message, format_transport_address(record.transport.value, record.destination),
                         label, text);
        c->second.write(text);
    } else if (record.message.is_request) {
        send_on_new_connection(record, name);
    } else if (log_enabled(1, 6)) {
        log_message(1, 6, str::format("Response to %s must be sent over existing connection", name), str::null);
    }
}

// The message goes on a connection it names itself (a reply, or a request in
// a registered flow): no routing, and no retransmission over a stream.
void send_on_named_connection(sip_packet& p, sip_connection& c)
{
    sip_transmit++;
    // The CSeq number first: the record is indexed under it.
    if (p.is_request)
        p.cseq = (uint32_t)next_dialog_cseq(p.method, p.call_id, p.from.tag());
    int number = pending_packet_make(p.call_id, p.cseq);
    pending_packet& record = *pending_packet_find(number);
    record.interval = 1;
    ip_adr peer = c.tcp.get_peer();
    if (p.is_request) {
        p.branch = branch_prefix + branch_hash(p);
        add_our_via(p, c.tls_active ? via_tls : via_tcp);
    }
    record.retransmit = p.is_request && p.method != m_ack;
    arm_lifetime(number, record);
    sip_transport transport(c.tls_active ? sip_transport::tls : sip_transport::tcp);
    // Where it went, as for a routed request: a challenge to it is answered
    // only when it comes from there, and the answer takes the same connection.
    record.destination = peer;
    record.transport = transport;
    record.socket = p.socket;
    str text = p.print(peer, transport);
    record.message = std::move(p);
    trace_sip_packet(record.message, format_transport_address(transport.value, peer), str("Tx"), text);
    c.write(text);
}

void send_request(sip_packet& p)
{
    p.cseq = (uint32_t)next_dialog_cseq(p.method, p.call_id, p.from.tag());
    const char* missing = p.from.empty() ? "From" : p.to.empty() ? "To" : p.call_id.empty() ? "Call-ID" : nullptr;
    if (missing) {
        if (log_enabled(1, 0))
            log_message(1, 0, str::format("send_packet: %s missing %s", missing, p.call_id), str::null);
        return;
    }
    int number = pending_packet_make(p.call_id, p.cseq);
    pending_packet& record = *pending_packet_find(number);
    record.interval = 1;
    record.retransmit = p.method != m_ack;
    arm_lifetime(number, record);
    p.branch = branch_prefix + branch_hash(p);
    choose_request_destinations(p, record);
    add_our_via(p, via_unknown);
    bool ack = p.method == m_ack;
    record.socket = p.socket;
    record.message = std::move(p);
    route_pending_packet(number);
    // An ACK sent over UDP has nothing left to do but be sent again.
    if (ack)
        finish_record(number);
}

void send_response(sip_packet& p)
{
    if (p.cseq_method == m_ack)
        return;
    if (p.vias.empty()) {
        if (log_enabled(1, 3)) {
            if (p.peer.adr.empty())
                log_message(1, 3, str("Via is empty, cannot send reply"), str::null);
            else
                log_message(1, 3,
                            str::format("Via is empty, cannot send reply to %s",
                                        format_transport_address(p.transport.value, p.peer)),
                            str::null);
        }
        return;
    }
    int number = pending_packet_make(p.call_id, p.cseq);
    pending_packet& record = *pending_packet_find(number);
    choose_response_destinations(p, record);
    record.socket = p.socket;
    record.interval = 1;
    // Final INVITE responses and reliable provisional ones (RFC 3262) are
    // retransmitted until the ACK or PRACK.
    record.retransmit = p.cseq_method == m_invite &&
                        (p.code >= 200 || (p.code >= 180 && !p.get_header(c_rseq, str::null).empty()));
    record.message = std::move(p);
    route_pending_packet(number);
    // Once on the wire, a non-INVITE response needs only its bytes kept:
    // its compact form ends a lifetime from now, so the whole record's
    // timer is armed only when the record stays whole.
    if (finish_record(number))
        return;
    if (pending_packet* kept = pending_packet_find(number))
        arm_lifetime(number, *kept);
}

// A new response of a transaction replaces the one stored for it.
void erase_older_response(const sip_packet& m)
{
    for (int number : transaction_numbers(pending_packet_callids, m.call_id, m.cseq)) {
        pending_packet* r = pending_packet_find(number);
        if (r && !r->message.is_request && r->message.cseq == m.cseq && r->message.cseq_method == m.cseq_method &&
            r->message.from.tag() == m.from.tag()) {
            pending_packet_erase(number, m.call_id);
            return;
        }
    }
    erase_finished_response(m);
}

bool send_via(int number, pending_packet& record, const str& line)
{
    if (!record.destinations.empty())
        record.destinations.pop_front();
    take_line(record, line);
    if (record.transport.is_udp() && record.message.secure_only)
        return false;
    if (record.message.method == m_discover) {
        add_to_trusted(record.message.trunk_name, format_transport_address(record.transport.value, record.destination));
        return false;
    }
    if (sip_wire_test_seam.send)
        return sip_wire_test_seam.send(number, record, line);
    send_a_packet(record, str("Tx"));
    if (record.transport.is_udp() && record.retransmit) {
        record.interval = 1;
        arm_retransmission(number, record);
    }
    return true;
}

bool is_sendable_word(const str& word)
{
    return word.equals_nocase("udp") || word.equals_nocase("tcp") || word.equals_nocase("tls");
}

// A retransmission timer found its record moved on to a line of another
// transport: send there.
void send_next_line(int number, pending_packet& record)
{
    while (!record.destinations.empty()) {
        str line = record.destinations.front();
        if (!is_sendable_word(line.field(0, ' '))) {
            route_pending_packet(number);
            return;
        }
        if (send_via(number, record, line))
            return;
    }
}

} // namespace

void send_packet(const sip_packet& message)
{
    send_packet(sip_packet(message));
}

void send_packet(sip_packet&& message)
{
    if (!message.is_request)
        erase_older_response(message);
    sip_packet& p = message;
    if (!p.socket.empty()) {
        auto c = sip_connections.find(p.socket);
        if (c != sip_connections.end()) {
            send_on_named_connection(p, c->second);
            return;
        }
    }
    if (p.is_request)
        send_request(p);
    else
        send_response(p);
}

void send_a_packet(pending_packet& record, const str& label)
{
    if (record.transport.is_udp()) {
        if (sip_udp_ports.empty())
            return;
        set_via_protocol(record.message, via_udp);
        str socket = record.socket.empty() ? select_sip_udp_port(record.destination.adr) : record.socket;
        str text = record.message.print(record.destination, record.transport);
        record.socket = socket;
        if (!record.message.is_request || record.message.method == m_ack)
            record.sent_text = text;
        send_on_sip_socket(socket, record.destination, text, record.transport);
        trace_sip_packet(record.message, format_transport_address(sip_transport::udp, record.destination), label,
                         text);
    } else if (record.transport.is_stream()) {
        send_over_stream(record, label);
    } else if (log_enabled(1, 0)) {
        log_message(1, 0, str::format("send_a_packet: Transport %s not supported", record.transport.name()),
                    str::null);
    }
}

bool send_via_udp(int number, pending_packet& record, const str& line)
{
    return send_via(number, record, line);
}

bool send_via_tcp(int number, pending_packet& record, const str& line)
{
    return send_via(number, record, line);
}

bool send_via_tls(int number, pending_packet& record, const str& line)
{
    return send_via(number, record, line);
}

void resend_packet(int number)
{
    pending_packet* record = pending_packet_find(number);
    if (!record) {
        if (log_enabled(1, 0))
            log_message(1, 0, str::format("resend_packet: Could not find packet with number %d", -number),
                        str::null);
        return;
    }
    pending_packet& r = *record;
    if (!r.retransmit || r.destination.adr.empty() || !r.transport.is_udp() || r.message.method == m_discover) {
        send_next_line(number, r);
        return;
    }
    if (r.message.is_request && r.message.method == m_invite)
        r.interval *= 2;
    else if (r.interval < 8)
        r.interval *= 2;
    send_a_packet(r, str("Tr"));
    arm_retransmission(number, r);
}

// The port a record was sent for, while its slot still holds that dialog
// (the port's tag is the From tag of our request, the To tag of our
// response); -1 once the slot was freed, and perhaps taken by another call,
// before the record ended.
static int record_port(const sip_packet& m)
{
    if (m.port_index < 0 || m.port_index >= port_slot_count)
        return -1;
    if (!router_port_calls.find)
        return m.port_index;
    str local_tag = m.is_request ? m.from.tag() : m.to.tag();
    str remote_tag = m.is_request ? m.to.tag() : m.from.tag();
    return router_port_calls.find(m.call_id, local_tag, remote_tag) == m.port_index ? m.port_index : -1;
}

void pending_packet_remove(int number)
{
    pending_packet* record = pending_packet_find(number);
    if (!record)
        return;
    str call_id = record->message.call_id;
    if (!record->completed) {
        const sip_packet& m = record->message;
        if (m.is_request && m.method != m_ack) {
            sip_packet timeout(408, c_request_timeout, m);
            timeout.generated_locally = true;
            timeout.port_index = record_port(m);
            travel_backward(timeout);
        } else if (!m.is_request && m.code > 199 && m.cseq_method == m_invite && m.port_index >= 0 &&
                   m.port_index < port_slot_count) {
            if (log_enabled(1, 5))
                log_message(1, 5, str::format("Did not receive ACK, disconnecting call %s", m.call_id), str::null);
            router_port_hooks& ports = router_port_calls;
            // A call that ended already left its slot to whoever took it.
            int slot = record_port(m);
            bool answered = slot >= 0 && ports.answered && ports.answered(slot);
            if (slot >= 0 && !answered && ports.transaction_timeout)
                ports.transaction_timeout(slot);
            else if (answered && ports.hangup)
                ports.hangup(slot, hangup_reason_timeout);
        }
    }
    // The router or the call code may have replaced or ended the record.
    if (pending_packet_find(number))
        pending_packet_erase(number, call_id);
}

void on_connection_refused(const str& transport, const ip_adr& peer)
{
    if (log_enabled(1, 5))
        log_message(1, 5, str::format("Connection refused on %s:%s", transport, ip_port_to_string(peer)), str::null);
    sip_transport refused(transport);
    str connection = ip_port_to_string(peer);
    std::vector<int> numbers;
    for (auto& [number, record] : pending_packets) {
        if (!(record.transport == refused && record.destination == peer))
            continue;
        // The refused connection is no socket for the next line: a UDP line
        // would otherwise be written into the dead connection.
        if (refused.is_stream() && record.socket == connection) {
            record.socket = str();
            record.message.socket = str();
        }
        numbers.push_back(number);
    }
    for (int number : numbers)
        route_pending_packet(number);
    // A finished record has no destination left to go on with.
    bool finished_found = false;
    for (const auto& [key, f] : finished_packets) {
        if (f.transport != refused.value || f.port != peer.port || !finished_packet_part_is(f, fp_address, peer.adr))
            continue;
        finished_found = true;
        if (log_enabled(1, 6))
            log_message(1, 6, str::format("Could not determine destination address on %d", -f.number), str::null);
    }
    if (numbers.empty() && !finished_found && log_enabled(1, 2))
        log_message(1, 2, str("Could not find packet for connection refused"), str::null);
}
