// corebus/trunk_identify.cpp -- finding the trunk of a request from outside.
#include "corebus/trunk_identify.h"

#include "corebus/trunk.h"
#include "net/host_port.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"

// Decides which trunk a request belongs to. A Request-URI line found in index_hash settles it at
// once; otherwise the request is flattened into a request_view and tested against the trunks that
// are neither disabled nor outgoing only. The scan notes a name per category, and the first
// category with a match, in enum order, gives the result, so a strong match on one trunk beats a
// weaker one on another. Without a match the result is str::null.
trunk_number_hooks trunk_number_calls = {};

static const str uri_line = "line";

namespace {

// The request as the rules read it.
struct request_view {
    str user;           // Request-URI user
    str host;           // Request-URI host, lower case
    str address;        // source address, IPv6 in brackets
    str bare_address;   // the same without brackets
    str address_port;   // address, ":" and port, as address words write it
    int port;
    sip_transport transport;
    str from_user;
    str from_host;      // lower case
};

// The categories in the order in which they decide.
enum category { c_did, c_from, c_user, c_port_domain, c_address_domain, c_port, c_address, c_domain, c_count };

// Indexed by category, so the rows must keep the enum's order.
const char* const category_lines[c_count] = {
    "Identify trunk (IP address and DID match) %s",
    "Identify trunk (IP address and from match) %s",
    "Identify trunk (IP address and user match) %s",
    "Identify trunk (IP address/port and domain match) %s",
    "Identify trunk (IP address and domain match) %s",
    "Identify trunk (IP address/port match) %s",
    "Identify trunk (IP address match) %s",
    "Identify trunk (domain name match) %s",
};

str global_number(const trunk& t, const str& number)
{
    // Without the hook the number is compared as received, so it matches only if it already has
    // the form held in dids.
    if (!trunk_number_calls.to_global_number)
        return number;
    return trunk_number_calls.to_global_number(t.country_code, t.area_code, number);
}

// Whether the request's source is one of the trunk's addresses (ip), and on
// the port given with it (ipport). The address words replace the resolved
// registrar and proxy when the trunk has any.
void match_source(const trunk& t, const request_view& r, bool& ip, bool& ipport)
{
    ip = ipport = false;
    if (!t.address.empty()) {
        ipport = t.address_entries.count(r.address_port) > 0;
        ip = ipport || t.address_entries.count(r.address) > 0;
        return;
    }
    for (const str& entry : t.resolved_addresses) {
        int colon = entry.find(":");
        if (colon < 0)
            continue;
        str place = entry.substr(colon + 1);
        if (sip_transport(entry.left(colon)) != r.transport || get_host_part(place) != r.bare_address)
            continue;
        ip = true;
        int port = get_port_part(place).to_int();
        // Port 0 in an entry accepts any source port. On a different port the loop goes on, since
        // a later entry may hold the same address with the right port.
        if (port == r.port || port == 0) {
            ipport = true;
            return;
        }
    }
}

bool match_domain(const trunk& t, const request_view& r)
{
    // A trunk that lists c_localhost among its domains matches whatever host the request names.
    return t.domains.count(r.host) > 0 || t.domains.count(c_localhost) > 0;
}

void log_decision(const char* line, const str& name)
{
    if (log_enabled(8, 5))
        log_message(8, 5, str::format(line, name), str::null);
}

} // namespace

str find_trunk(const sip_packet& request)
{
    expect_srv_run_mutex();
    str line = request.request_uri.get_param(uri_line);
    // An unknown line is no refusal: the request goes on to the address and domain rules.
    if (!line.empty()) {
        auto it = trunk::find_from_index(trunk::index_hash, line);
        if (it != srvtrunks.end()) {
            log_decision("Identify trunk (line match) %s", it->first);
            return it->first;
        }
    }
    request_view r;
    r.user = request.request_uri.user();
    r.host = request.request_uri.host();
    r.address = ip_to_string(request.peer.adr, true);
    r.bare_address = ip_to_string(request.peer.adr, false);
    r.port = request.peer.port;
    r.address_port = r.address + str::format(":%d", r.port);
    r.transport = request.transport;
    r.from_user = request.from.uri().user();
    r.from_host = request.from.uri().host();
    // The user rule needs an address in the Request-URI; a host name there is left to the domain
    // rules.
    bool literal_host = !is_host_name(r.host);
    str found[c_count];
    bool any[c_count] = {};
    for (const auto& entry : srvtrunks) {
        const trunk& t = entry.second;
        if (t.direction == "o" || t.disabled)
            continue;
        bool ip, ipport;
        match_source(t, r, ip, ipport);
        bool domain = match_domain(t, r);
        bool user = !t.account.empty() && t.account == r.user && literal_host;
        bool from = !t.account.empty() && !t.registrar.empty() && r.from_user == t.account &&
                    r.from_host == t.registrar;
        // In the order of the category enum, as the index is shared. The domain alone counts only
        // for a trunk with no known addresses; one that has them must match by source.
        const bool holds[c_count] = {
            ip && t.dids.count(global_number(t, r.user)) > 0,
            ip && from,
            ip && user,
            ipport && domain,
            ip && domain,
            ipport,
            ip,
            domain && t.resolved_addresses.empty() && t.address_entries.empty(),
        };
        for (int c = 0; c < c_count; c++)
            if (holds[c]) {
                // A later trunk overwrites an earlier one in the same category, so the last match
                // in map order wins.
                found[c] = t.name;
                any[c] = true;
            }
    }
    for (int c = 0; c < c_count; c++) {
        if (any[c]) {
            log_decision(category_lines[c], found[c]);
            return found[c];
        }
    }
    if (log_enabled(8, 8))
        log_message(8, 8, str::format("Could not find a trunk (%d trunks)", (int)srvtrunks.size()), str::null);
    return str::null;
}
