// standins/sip_transactions.cpp -- the send steps until the transactions land
// (see the header).
#include "standins/sip_transactions.h"

#include "net/ip_adr.h"
#include "sip/sip_words.h"
#include "standins/corebus_trunks.h"

sip_send_hooks sip_send_calls = {};

namespace {

// The first step every send shares: the line leaves the list, and a discovery
// message (the trunk code resolving a host) is never sent: the address it
// reached becomes one of the trunk's trusted addresses. False when there is
// nothing more to do for the line.
bool send_via_prepare(pending_packet& record, int transport, const str& line)
{
    if (!record.destinations.empty())
        record.destinations.pop_front();
    if (record.message.method != m_discover)
        return true;
    ip_adr destination(string_to_ip(line.field(1, ' ')), line.field(2, ' ').to_int());
    add_to_trusted(record.message.trunk_name, format_transport_address(transport, destination));
    return false;
}

bool send_via(int number, pending_packet& record, const str& line, int transport,
              bool (*hook)(int, pending_packet&, const str&))
{
    if (!send_via_prepare(record, transport, line))
        return false;
    return hook ? hook(number, record, line) : false;
}

} // namespace

bool send_via_udp(int number, pending_packet& record, const str& line)
{
    return send_via(number, record, line, sip_transport::udp, sip_send_calls.send_via_udp);
}

bool send_via_tcp(int number, pending_packet& record, const str& line)
{
    return send_via(number, record, line, sip_transport::tcp, sip_send_calls.send_via_tcp);
}

bool send_via_tls(int number, pending_packet& record, const str& line)
{
    return send_via(number, record, line, sip_transport::tls, sip_send_calls.send_via_tls);
}
