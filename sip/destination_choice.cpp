// sip/destination_choice.cpp -- destination lines of requests and responses.
#include "sip/destination_choice.h"

#include <cstring>

#include "net/host_port.h"
#include "net/ip_adr.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/regex.h"
#include "sip/sip_ports.h"

namespace {

const str via_protocol_udp("SIP/2.0/UDP");
const str via_protocol_tcp("SIP/2.0/TCP");
const str via_protocol_tls("SIP/2.0/TLS");
const str protocol_separators(" /\t");
const str next_hop_loopback("sip:loopback");
const str enum_param("enum");
const str port_sip("5060");

// "LEAD WORD HOST PORT" (no lead when it is empty) made in one block: a
// line of every answer sent, where a format pass cost more than the bytes.
str destination_line(const char* lead, const str& word, const str& host, const str& port)
{
    int lead_length = (int)strlen(lead);
    const str* parts[3] = {&word, &host, &port};
    int total = lead_length > 0 ? lead_length + 1 : 0;
    for (const str* part : parts)
        total += part->length();
    total += 2;
    str line(nullptr, total);
    char* out = line.buffer();
    if (lead_length > 0) {
        memcpy(out, lead, (size_t)lead_length);
        out += lead_length;
        *out++ = ' ';
    }
    for (int i = 0; i < 3; i++) {
        if (i > 0)
            *out++ = ' ';
        memcpy(out, parts[i]->data(), (size_t)parts[i]->length());
        out += parts[i]->length();
    }
    return line;
}

void add_line(pending_packet& record, const str& word, const str& host, const str& port)
{
    record.destinations.push_back(destination_line("", word, host, port));
}

void add_resolve_lines(pending_packet& record, const str& transport, const str& host, const str& port)
{
    record.destinations.push_back(destination_line("aaaa", transport, host, port));
    record.destinations.push_back(destination_line("a", transport, host, port));
}

void add_explicit_lines(const str& text, pending_packet& record)
{
    str rest = text;
    while (!rest.empty()) {
        str line = rest.get_line();
        if (line.empty())
            continue;
        record.destinations.push_back(line);
        record.route_budget += pending_packet_budget_per_line;
    }
}

// The newest record of a request with the CANCEL's Call-ID, CSeq number and
// From tag that has been sent somewhere, whole or finished (a request whose
// transaction ended lives on in its compact form).
void follow_cancelled_request(sip_packet& cancel, pending_packet& record)
{
    str from_tag = cancel.from.tag();
    // Only records of the CANCEL's Call-ID and CSeq number can match; the
    // newest is the last of them.
    const pending_packet* whole = nullptr;
    int whole_number = 0;
    std::vector<int> numbers = transaction_numbers(pending_packet_callids, cancel.call_id, cancel.cseq);
    for (auto number = numbers.rbegin(); number != numbers.rend() && !whole; ++number) {
        const pending_packet* found = pending_packet_find(*number);
        if (!found)
            continue;
        const sip_packet& request = found->message;
        if (found == &record || !found->transport.is_set() || !request.is_request || request.cseq != cancel.cseq ||
            request.call_id != cancel.call_id || request.from.tag() != from_tag)
            continue;
        whole = found;
        whole_number = *number;
    }
    const finished_packet* finished = nullptr;
    std::vector<finished_index::iterator> done = finished_packets_of(cancel.call_id, cancel.cseq);
    for (auto f = done.rbegin(); f != done.rend() && !finished; ++f) {
        const finished_packet& sent = (*f)->second;
        if (sent.is_request && sent.transport != sip_transport::none &&
            finished_packet_part_is(sent, fp_from_tag, from_tag))
            finished = &sent;
    }
    // Packet numbers fall as records are made: the lower is the newer.
    if (finished && (!whole || finished->number < whole_number)) {
        ip_adr destination = finished_packet_destination(*finished);
        record.destinations.push_back(str::format("%s %s %d", sip_transport(finished->transport).name(),
                                                  ip_to_string(destination.adr, true), destination.port));
        cancel.branch = finished_packet_part(*finished, fp_branch);
    } else if (whole) {
        record.destinations.push_back(str::format("%s %s %d", whole->transport.name(),
                                                  ip_to_string(whole->destination.adr, true),
                                                  whole->destination.port));
        cancel.branch = whole->message.branch;
    }
}

// An ENUM Request-URI ("enum=true") of a number; false when it is none.
bool add_enum_line(const sip_uri& request_uri, pending_packet& record)
{
    if (!request_uri.get_param(enum_param).equals_nocase(str::t))
        return false;
    str user = request_uri.user();
    str domain = make_enum_domain(user, request_uri.host());
    if (domain.empty())
        return false;
    if (log_enabled(1, 8))
        log_message(1, 8, str::format("Converting phone %s into %s", user, domain), str::null);
    record.destinations.push_back(str("enum ") + domain);
    return true;
}

// Our own UDP socket that listens on the loopback (directly or through the
// wildcard), the first in name order; false when there is none.
bool add_loopback_line(pending_packet& record)
{
    for (auto& entry : sip_udp_ports) {
        // An empty bind address is the IPv4 wildcard, and prints as one.
        str bound = ip_to_string(udp_bound_address(entry.second), false);
        const char* address = nullptr;
        if (bound == "0.0.0.0" || bound == "127.0.0.1")
            address = "127.0.0.1";
        else if (bound == "::" || bound == "::1")
            address = "::1";
        if (address) {
            record.destinations.push_back(str::format("udp %s %d", address, entry.second.get_port()));
            return true;
        }
    }
    return false;
}

sip_uri next_hop_uri(const str& next_hop)
{
    sip_uri uri(next_hop);
    if (uri.scheme().empty())
        uri.set(str("sip:") + next_hop);
    return uri;
}

// maddr overrides the host of the target (RFC 3261 19.1.1), tried as an
// address of either family on the target's transport and port.
void add_target_lines(const sip_uri& target, pending_packet& record)
{
    str maddr = target.get_param(c_maddr);
    if (maddr.empty()) {
        record.destinations.push_back(str("url ") + target.get_text());
        return;
    }
    str transport = target.get_param(c_transport).to_lower();
    if (transport.empty())
        transport = c_udp;
    str port = target.port();
    if (port.empty())
        port = sip_default_port(transport);
    add_resolve_lines(record, transport, maddr, port);
}

// "udp", "tcp" or "tls"; for another protocol its fourth word, which a
// three-word protocol does not have.
str via_transport(const str& protocol)
{
    if (protocol.equals_nocase(via_protocol_udp))
        return c_udp;
    if (protocol.equals_nocase(via_protocol_tcp))
        return c_tcp;
    if (protocol.equals_nocase(via_protocol_tls))
        return c_tls;
    if (log_enabled(1, 0))
        log_message(1, 0, str::format("Unsupported transport layer in %s", protocol), str::null);
    return protocol.field(3, protocol_separators);
}

bool is_sip_transport(const str& transport)
{
    return transport == c_udp || transport == c_tcp || transport == c_tls;
}

str number_or_sip_port(const str& port)
{
    return port.is_number() ? port : port_sip;
}

} // namespace

void choose_request_destinations(sip_packet& message, pending_packet& record)
{
    if (!message.destinations.empty()) {
        add_explicit_lines(message.destinations, record);
        return;
    }
    if (message.method == m_cancel)
        follow_cancelled_request(message, record);
    sip_uri target;
    if (message.ignore_route || message.routes.empty()) {
        if (message.next_hop.empty()) {
            if (add_enum_line(message.request_uri, record))
                return;
            target = message.request_uri;
        } else if (message.next_hop == next_hop_loopback) {
            // The loopback line is the whole answer; without one the empty
            // target gives the bare "url " line.
            if (add_loopback_line(record))
                return;
        } else {
            target = next_hop_uri(message.next_hop);
        }
    } else {
        target = message.routes.front().uri();
    }
    add_target_lines(target, record);
}

// RFC 3261 18.2.2 with RFC 3581: received and rport say where the request
// really came from; maddr names a multicast group.
void choose_response_destinations(const sip_packet& message, pending_packet& record)
{
    if (message.vias.empty())
        return;
    const str& via = message.vias.front();
    int n = via.length();
    int word_end = 0;
    while (word_end < n && !char_in_set((char)via.at(word_end), str::lws))
        word_end++;
    int sent_by_start = word_end;
    while (sent_by_start < n && char_in_set((char)via.at(sent_by_start), str::lws))
        sent_by_start++;
    int sent_by_end = sent_by_start;
    while (sent_by_end < n && via.at(sent_by_end) != ';')
        sent_by_end++;
    str protocol = via.left(word_end);
    str sent_by = via.substr(sent_by_start, sent_by_end - sent_by_start);
    str received = get_header_param(via, c_received);
    str maddr = get_header_param(via, c_maddr);
    str rport = get_header_param(via, c_rport);

    str transport = via_transport(protocol);
    str port = get_port_part(sent_by);
    if (port.empty())
        port = sip_default_port(transport);
    if (!rport.empty())
        port = rport;

    if (!message.socket.empty() && (transport == c_tcp || transport == c_tls)) {
        // The stream connection the request came on is gone: connect to it anew.
        add_line(record, transport, get_host_part(message.socket), get_port_part(message.socket));
    } else if (maddr.empty() && received.empty()) {
        if (is_sip_transport(transport)) {
            add_resolve_lines(record, transport, get_host_part(sent_by), port);
        } else if (log_enabled(1, 5)) {
            log_message(1, 5, str::format("Unsupported transport layer %s", via), str::null);
        }
    } else if (maddr.empty()) {
        str received_port = rport.empty() ? number_or_sip_port(get_port_part(sent_by)) : rport;
        if (!transport.empty())
            add_line(record, transport, received, received_port);
    } else {
        add_resolve_lines(record, transport, maddr, number_or_sip_port(port));
    }
}
