// corebus/trunk_addresses.cpp -- the addresses a trunk's requests may come
// from, as discovery reports them.
#include "corebus/trunk.h"

#include "net/access_list.h"
#include "net/host_port.h"
#include "net/ip_adr.h"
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

// The raw address of a literal host ("192.0.2.1", "[2001:db8::1]"); empty for a name.
static str literal_address(const str& host)
{
    if (is_ipv4_address(host))
        return string_to_ip(host);
    str adr = host.find(":") >= 0 ? string_to_ip(host) : str();
    return adr.length() == 16 ? adr : str();
}

static void add_unique(std::vector<str>& out, const str& text)
{
    if (text.empty())
        return;
    for (const str& a : out)
        if (a == text)
            return;
    out.push_back(text);
}

std::vector<str> trunk_own_hosts(const trunk& t)
{
    std::vector<str> out;
    add_unique(out, get_host_part(t.registrar).to_lower());
    str proxy = t.outbound_proxy;
    if (proxy.left(4).equals_nocase(str("sip:")))
        proxy = proxy.substr(4);
    else if (proxy.left(5).equals_nocase(str("sips:")))
        proxy = proxy.substr(5);
    add_unique(out, get_host_part(proxy.field(0, ';')).to_lower());
    for (const str& domain : t.domains)
        add_unique(out, domain.to_lower());
    for (const str& key : t.resolved_addresses)
        add_unique(out, get_host_part(key.substr(key.find(":") + 1)));
    for (const str& entry : t.address_entries)
        add_unique(out, get_host_part(entry));
    if (!t.flow_address.adr.empty())
        add_unique(out, ip_to_string(t.flow_address.adr, false));
    return out;
}

void trunk_update_exempt_addresses(const trunk& t)
{
    std::vector<str> addresses;
    for (const str& host : trunk_own_hosts(t))
        add_unique(addresses, literal_address(host));
    access_list_set_exempt(t.name, addresses);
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
    trunk_update_exempt_addresses(*t);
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
