// sip/receive_filter.cpp -- the receive filter, the Via stamping of received
// requests and the local URI of a socket (see the header).
#include "sip/receive_filter.h"

#include <cstring>

#include "net/access_list.h"
#include "net/host_port.h"
#include "net/sip_transport.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "sip/request_router.h"
#include "sip/sip_connection.h"
#include "sip/sip_ports.h"
#include "sip/sip_socket_send.h"
#include "sip/sip_trace.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"
#include "sip/request_router_hooks.h"

int sip_receive = 0;
sip_receive_seam sip_receive_test_seam = {};

namespace {

const str placeholder_address("{x-pre-adr}");
const str placeholder_port("{x-pre-port}");
const str keep_alive_reason("Keep Alive");
const str keep_alive_event("keep-alive");

bool is_via_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Hands each ";"-separated item of a Via's parameter text to each(begin,
// end), its bytes' bounds with blanks trimmed from both ends; a ";" inside
// double quotes does not separate. Stops when each returns false.
template <class item_fn>
void each_via_param_item(const str& text, item_fn each)
{
    const char* p = text.data();
    int n = text.length();
    bool quoted = false;
    int from = 0;
    for (int i = 0; i <= n; i++) {
        if (i < n && p[i] == '"')
            quoted = !quoted;
        if (i < n && (p[i] != ';' || quoted))
            continue;
        int a = from, b = i;
        from = i + 1;
        while (a < b && is_via_blank(p[a]))
            a++;
        while (b > a && is_via_blank(p[b - 1]))
            b--;
        if (!each(a, b))
            return;
    }
}

// The items of a Via's parameter text, each trimmed.
std::vector<str> via_param_items(const str& text)
{
    std::vector<str> items;
    each_via_param_item(text, [&](int a, int b) {
        items.push_back(text.substr(a, b - a));
        return true;
    });
    return items;
}

// True when an item of the Via's parameter text is named exactly "rport":
// only then is the parameter text rebuilt.
bool has_rport_item(const str& text)
{
    const char* p = text.data();
    bool found = false;
    each_via_param_item(text, [&](int a, int b) {
        int name_end = a;
        while (name_end < b && p[name_end] != '=')
            name_end++;
        found = name_end - a == c_rport.length() && memcmp(p + a, c_rport.data(), (size_t)(name_end - a)) == 0;
        return !found;
    });
    return found;
}

int find_char(const str& text, char c)
{
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++)
        if (p[i] == c)
            return i;
    return -1;
}

int find_blank(const str& text)
{
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++)
        if (is_via_blank(p[i]))
            return i;
    return -1;
}

// The text after the second "/" of a Via value ("UDP host:port;..."), or empty.
str after_second_slash(const str& via)
{
    int first = find_char(via, '/');
    if (first < 0)
        return str();
    int second = find_char(via.substr(first + 1), '/');
    return second < 0 ? str() : via.substr(first + 1 + second + 1);
}

bool is_keep_alive(const sip_packet& p, const str& transport)
{
    if (!p.is_request || p.vias.empty())
        return false;
    if (p.method == m_ping)
        return true;
    return p.method == m_notify && p.get_header(c_event, str("o")).equals_nocase(keep_alive_event) &&
           transport.equals_nocase(c_udp);
}

void answer_keep_alive(const sip_packet& request, const str& socket, const ip_adr& sender)
{
    sip_packet answer(200, keep_alive_reason, request);
    send_on_sip_socket(socket, sender, answer.print(sender, request.transport), request.transport);
}

// The call port of a message: our tag first, the peer's second.
int call_port_of(const sip_packet& p)
{
    if (!router_port_calls.find)
        return -1;
    if (p.is_request)
        return router_port_calls.find(p.call_id, p.to.tag(), p.from.tag());
    return router_port_calls.find(p.call_id, p.from.tag(), p.to.tag());
}

} // namespace

void stamp_via_received(sip_packet& request, const ip_adr& source)
{
    if (request.vias.empty())
        return;
    str via = request.vias[0];
    str source_text = ip_to_string(source.adr, false);
    str rest = after_second_slash(via).trim(str::lws);
    int blank = find_blank(rest);
    str with_params = blank < 0 ? str() : rest.substr(blank).trim_left(str::lws);
    int semicolon = find_char(with_params, ';');
    str sent_by = (semicolon < 0 ? with_params : with_params.left(semicolon)).trim(str::lws);
    str params = semicolon < 0 ? str() : with_params.substr(semicolon + 1);

    bool received_needed;
    if (sent_by.at(0) == '[') {
        received_needed = !get_host_part(sent_by).equals_nocase(source_text);
    } else {
        int colon = find_char(sent_by, ':');
        received_needed = (colon < 0 ? sent_by : sent_by.left(colon)) != source_text;
    }

    bool rport_present = false;
    str rebuilt;
    if (has_rport_item(params)) {
        for (const str& item : via_param_items(params.trim(str::lws))) {
            int equals = find_char(item, '=');
            str name = equals < 0 ? item : item.left(equals);
            if (name == c_rport) {
                rebuilt += str::format(";rport=%d", source.port);
                rport_present = true;
            } else {
                rebuilt += str(";") + item;
            }
        }
    }
    bool rport_written = rport_present;
    if (rport_present) {
        int first_blank = find_blank(via);
        via = (first_blank < 0 ? via : via.left(first_blank)) + str(" ") + sent_by + rebuilt;
    } else if (received_needed && source.adr.length() == 4) {
        via += str::format(";rport=%d", source.port);
        rport_written = true;
    }
    if (received_needed) {
        via += str(";received=") + source_text;
        request.received = source_text;
    }
    if (rport_written || received_needed)
        request.vias[0] = via;
}

void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport)
{
    if (sip_receive_test_seam.receive) {
        sip_receive_test_seam.receive(socket, message, sender, transport);
        return;
    }
    // CR LF pings and other scraps of a few bytes carry nothing to answer.
    if (message.length() <= 4)
        return;
    if (!access_list_allows(sender.adr)) {
        if (log_enabled(1, 9))
            log_message(1, 9, str::format("Traffic from %s ignored", ip_to_string(sender.adr, true)), str::null);
        return;
    }
    // A text that does not parse goes on with what the parser could fill:
    // the transactions and the router decide what to do with it.
    sip_packet p(message);
    p.peer = sender;
    p.transport = sip_transport(transport);
    p.socket = socket;
    sip_receive++;
    if (is_keep_alive(p, transport)) {
        answer_keep_alive(p, socket, sender);
        return;
    }
    p.port_index = call_port_of(p);
    trace_sip_packet(p, format_transport_address(p.transport.value, sender), str("Rx"), message);
    if (message_repetition(p)) {
        // A provisional answer the transaction keeps for itself still tells
        // the port that the peer has its INVITE.
        if (!p.is_request)
            note_invite_provisional(p);
        if (log_enabled(1, 9))
            log_message(1, 9, str("Message repetition, packet dropped"), str::null);
        return;
    }
    if (p.is_request) {
        stamp_via_received(p, sender);
        travel_forward(p, message);
    } else {
        travel_backward(p);
    }
}

sip_uri make_socket_uri(const str& socket)
{
    sip_uri uri;
    uri.set_scheme(str("sip"));
    if (socket.left(c_socket_tunnel.length()) == c_socket_tunnel || sip_udp_ports.count(socket)) {
        uri.set_host(placeholder_address);
        uri.set_port(placeholder_port);
        return uri;
    }
    auto c = sip_connections.find(socket);
    if (c != sip_connections.end()) {
        uri.set_host(placeholder_address);
        uri.set_port(placeholder_port);
        uri.set_param(c_transport, c->second.tls_active ? c_tls : c_tcp);
        return uri;
    }
    if (log_enabled(1, 4))
        log_message(1, 4, str::format("Socket %s not found", socket), str::null);
    return uri;
}
