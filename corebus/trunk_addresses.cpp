// corebus/trunk_addresses.cpp -- the addresses a trunk's requests may come
// from, as discovery reports them.
#include "corebus/trunk.h"

#include "net/host_port.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "sip/transactions.h"

// A transport key starts with the transport's name and a colon; an address
// entry starts with an address literal, which is never "udp", "tcp" or "tls".
static bool is_transport_key(const str& entry)
{
    int colon = entry.find(":");
    return colon > 0 && sip_transport(entry.left(colon)).is_set();
}

void trunk_add_to_trusted(const str& name, const str& entry)
{
    trunk* t = trunk_find(name);
    if (!t)
        return;
    if (is_transport_key(entry))
        t->pending_resolved_addresses.insert(entry);
    else
        t->pending_address_entries.insert(entry);
}

void trunk_finish_trusted_address(const str& name)
{
    trunk* t = trunk_find(name);
    if (!t)
        return;
    t->resolved_addresses = t->pending_resolved_addresses;
    t->address_entries = t->pending_address_entries;
    if (t->flow_transport.is_set()) {
        t->flow_transport = sip_transport();
        t->flow_address.clear();
        t->flow_connection.clear();
    }
    str list = join_words(t->address.empty() ? t->resolved_addresses : t->address_entries);
    if (!list.empty() && log_enabled(8, 8))
        log_message(8, 8, str::format("Trunk %s (%s) is associated with the following addresses: %s",
                    t->name, t->trunk_name, list), str::null);
    if (!t->account.empty())
        t->send_register();
}

// RFC 3261 8.1.1.3: the From of an anonymous request.
static const str anonymous_party = "<sip:anonymous@anonymous.invalid>";
static const str discover_line = "discover ";

void trunk::discover_addresses()
{
    ensure_ids();
    pending_resolved_addresses.clear();
    pending_address_entries.clear();
    if (outbound_proxy.empty() && address.empty()) {
        trunk_finish_trusted_address(name);
        return;
    }
    // The stack never puts a DISCOVER on the wire: it resolves the address
    // words, or else the outbound proxy as it would route a request there, and
    // reports each address through the trust hooks.
    name_addr anonymous(anonymous_party);
    sip_packet d(m_discover, anonymous, anonymous, call_id, str::null);
    d.next_hop = outbound_proxy;
    d.request_uri = sip_uri(c_sip, str::null, get_host_part(registrar), get_port_part(registrar));
    d.trunk_name = name;
    str rest = address;
    while (!rest.empty()) {
        str word = rest.field(0, ' ');
        rest = rest.fields_from(1, ' ');
        if (!word.empty())
            d.destinations += discover_line + word + str("\r\n");
    }
    send_packet(d);
}
