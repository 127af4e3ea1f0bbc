// net/host_network.cpp -- routes, own-address cache, interfaces and resolver facts.
#include "net/host_network.h"

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>

#include "settings/settings.h"
#include "net/host_file.h"
#include "net/ip_adr.h"
#include "runtime/log.h"

// Gathers what the host knows about its own network: configured routes, interface hardware
// addresses, name servers and the search domain, and works out which own address faces a
// destination. read_host_network_config reloads these lists as one step under mutex_ip, and the
// getters return copies so callers never hold references into them. Own addresses are looked up in
// ip_adr_cache, then in the routes, and for get_local_ip_for finally by asking the kernel. The
// helpers in the unnamed namespace that touch the shared lists expect mutex_ip to be held.
mutex mutex_ip;

namespace {

std::list<ip_route> ip_routes;
std::map<str, str> ip_adr_cache;        // destination -> own address
std::set<str> host_mac_addresses;       // 6 raw bytes each
std::list<str> host_dns_servers;
str host_dns_search;

const str blanks(" \t");
const int ip_routing_list_id = setting_ip_routing_list;

void load_routes(const str& list)
{
    ip_routes.clear();
    for (int i = 0;; i++) {
        // Entries are network/mask/own address, separated by blanks; the first empty one ends the
        // list. An all-zero own address names no usable source, so that entry is skipped.
        str entry = list.field(i, ' ');
        if (entry.empty())
            break;
        str local = string_to_ip(entry.field(2, '/'));
        if ((local.length() == 4 || local.length() == 16) && ip_is_all_zero(local))
            continue;
        str mask = string_to_ip(entry.field(1, '/'));
        ip_routes.push_back({string_to_ip(entry.field(0, '/')) & mask, mask, local});
    }
}

void add_interface_mac(const str& name)
{
    // The socket carries no traffic; the ioctl just needs a descriptor to ask through.
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        if (log_enabled(0, 1))
            log_message(0, 1, str::format("Unable to open device %s:", name), str::null);
        return;
    }
    ifreq request;
    memset(&request, 0, sizeof(request));
    // Copies at most IFNAMSIZ - 1 bytes into the zeroed request, so the name is always terminated,
    // even when it is cut.
    memcpy(request.ifr_name, name.data(), (size_t)(name.length() < IFNAMSIZ - 1 ? name.length() : IFNAMSIZ - 1));
    if (ioctl(s, SIOCGIFHWADDR, &request) == 0) {
        str mac(request.ifr_hwaddr.sa_data, 6);
        // Interfaces without a real hardware address, such as loopback, report zeros and are left
        // out. The set also drops an address shared by several interfaces.
        if (!ip_is_all_zero(mac) && !ip_is_all_zero(mac.left(3)))
            host_mac_addresses.insert(mac);
    }
    close(s);
}

// Lines of /proc/net/dev that carry a ":" name an interface before it.
void load_interfaces()
{
    host_mac_addresses.clear();
    str text = read_host_file("/proc/net/dev");
    while (!text.empty()) {
        str line = text.get_line();
        int colon = line.find(str(":"));
        if (colon < 0 || line.substr(colon + 1).empty())
            continue;
        // The kernel pads names on the left: "  eth0: 1234" yields "eth0". The two heading lines
        // have no colon and were skipped above.
        str name = line.left(colon).trim(' ');
        if (!name.empty())
            add_interface_mac(name);
    }
}

// Words are separated by runs of spaces only (a tab belongs to the word).
void load_resolver()
{
    str text = read_host_file("/etc/resolv.conf");
    while (!text.empty()) {
        str line = text.get_line();
        str word = line.field(0, ' ');
        str value = line.field(1, ' ');
        // Only address literals are accepted, as resolving a server's name would itself need a
        // server. Of several search lines the last one wins, and only its first domain is kept.
        if (word == "nameserver" && !value.empty() && !is_host_name(value))
            add_dns_server(string_to_ip(value));
        else if (word == "search")
            host_dns_search = value;
    }
}

// Stores the own address for the destination, emptying a full cache first;
// mutex_ip held.
void cache_local_address(const str& destination, const str& local)
{
    // Overwriting a known destination does not grow the map, so only a new one empties a full
    // cache. Lost entries are worked out again on demand.
    if ((int)ip_adr_cache.size() >= ip_adr_cache_max && ip_adr_cache.find(destination) == ip_adr_cache.end()) {
        if (log_enabled(0, 4))
            log_message(0, 4, str::format("ip_adr_cache: %d entries, emptied", (int)ip_adr_cache.size()),
                        str::null);
        ip_adr_cache.clear();
    }
    ip_adr_cache[destination] = local;
}

// Cache, then routes (a route's answer is cached); mutex_ip held. Empty when neither.
str local_from_cache_or_routes(const str& destination)
{
    auto hit = ip_adr_cache.find(destination);
    if (hit != ip_adr_cache.end())
        return hit->second;
    for (const ip_route& r : ip_routes) {
        if (r.network.length() == destination.length() && r.network == (destination & r.mask)) {
            cache_local_address(destination, r.local);
            return r.local;
        }
    }
    return str();
}

// The kernel's choice of source address: a connected UDP socket sends nothing.
str probe_local_address(const str& destination)
{
    bool v6 = destination.length() == 16;
    int s = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return str();
    sockaddr_storage sa;
    socklen_t length = sockaddr_from_ip_adr(ip_adr(destination, 5060), sa);
    str answer;
    ip_adr own;
    if (connect(s, (sockaddr*)&sa, length) == 0) {
        // getsockname reads the length as the buffer size, so it is reset from the size of the
        // destination address to the whole storage.
        length = sizeof(sa);
        if (getsockname(s, (sockaddr*)&sa, &length) == 0 && ip_adr_from_sockaddr(sa, length, own))
            answer = own.adr;
    }
    close(s);
    return answer;
}

str mac_to_hex(const str& mac)
{
    return str::format("%H", mac);
}

} // namespace

void read_host_network_config(bool system_ipv4, bool system_ipv6)
{
    // Read before mutex_ip is taken, so the settings code never runs under it.
    str routing_list = get_setting(ip_routing_list_id);
    mutex_ip.lock();
    host_dns_servers.clear();
    host_dns_search.clear();
    load_routes(routing_list);
    load_interfaces();
    load_resolver();
    // Defaults apply only when resolv.conf gave no server. The IPv6 ones go in first, so with both
    // families on the resolver's first choice is FEC0:0:0:FFFF::1.
    if (host_dns_servers.empty()) {
        if (system_ipv6) {
            add_dns_server(string_to_ip(str("FEC0:0:0:FFFF::1")));
            add_dns_server(string_to_ip(str("FEC0:0:0:FFFF::2")));
            add_dns_server(string_to_ip(str("FEC0:0:0:FFFF::3")));
        }
        if (system_ipv4)
            add_dns_server(string_to_ip(str("127.0.0.1")));
    }
    mutex_ip.unlock();
}

void add_dns_server(const str& adr)
{
    // Duplicates are dropped so that a resend does not go to the same server twice; the order of
    // first appearance is kept. Takes no lock: the callers here hold mutex_ip.
    for (const str& s : host_dns_servers)
        if (s == adr)
            return;
    host_dns_servers.push_back(adr);
}

std::list<str> get_dns_servers()
{
    mutex_ip.lock();
    std::list<str> copy = host_dns_servers;
    mutex_ip.unlock();
    return copy;
}

str get_dns_search_domain()
{
    mutex_ip.lock();
    str copy = host_dns_search;
    mutex_ip.unlock();
    return copy;
}

std::list<ip_route> get_ip_routes()
{
    mutex_ip.lock();
    std::list<ip_route> copy = ip_routes;
    mutex_ip.unlock();
    return copy;
}

str get_local_ip_for(const str& destination)
{
    mutex_ip.lock();
    str answer = local_from_cache_or_routes(destination);
    mutex_ip.unlock();
    if (!answer.empty())
        return answer;
    // The probe runs without mutex_ip, so its system calls hold up no other thread. Two threads
    // may probe the same destination at once; the later result simply overwrites the earlier. A
    // failed probe is not cached, so the next call tries again.
    answer = probe_local_address(destination);
    if (answer.empty())
        return answer;
    mutex_ip.lock();
    cache_local_address(destination, answer);
    mutex_ip.unlock();
    return answer;
}

str select_local_address(const str& destination, const str& fallback)
{
    // An empty or all-zero destination names no peer to route to. Unlike get_local_ip_for, this
    // function never probes the kernel and gives the fallback on a miss.
    if (destination.empty() || ((destination.length() == 4 || destination.length() == 16) && ip_is_all_zero(destination)))
        return fallback;
    mutex_ip.lock();
    str answer = local_from_cache_or_routes(destination);
    mutex_ip.unlock();
    return answer.empty() ? fallback : answer;
}

void reset_ip_adr_cache()
{
    // Cached addresses are used before the routes, and read_host_network_config leaves them in
    // place, so changed routes reach known destinations only after this call.
    mutex_ip.lock();
    ip_adr_cache.clear();
    mutex_ip.unlock();
}

int ip_adr_cache_size()
{
    mutex_ip.lock();
    int n = (int)ip_adr_cache.size();
    mutex_ip.unlock();
    return n;
}

str get_mac_addresses()
{
    mutex_ip.lock();
    str out;
    for (const str& mac : host_mac_addresses) {
        if (!out.empty())
            out.append(' ');
        out.append(mac_to_hex(mac));
    }
    mutex_ip.unlock();
    return out;
}

// The fourth word must be six two-digit pieces joined by colons (17 characters).
str lookup_arp_mac(const str& adr)
{
    str wanted = ip_to_string(adr, false);
    str text = read_host_file("/proc/net/arp");
    while (!text.empty()) {
        str line = text.get_line();
        if (line.field(0, blanks) != wanted)
            continue;
        str hw = line.field(3, blanks);
        if (hw.length() != 17)
            continue;
        str out;
        // Takes two digits at offsets 0, 3, 6, 9, 12 and 15, so "00:1a:2b:3c:4d:5e" returns
        // "001A2B3C4D5E".
        for (int i = 0; i < 6; i++)
            out.append(hw.substr(3 * i, 2));
        return out.to_upper();
    }
    return str();
}
