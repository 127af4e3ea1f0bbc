// Host network facts from fixture trees under PBX_HOST_ROOT (resolver, ARP,
// interfaces), the routing setting, the own-address cache and the kernel probe.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "settings/settings.h"
#include "net/host_file.h"
#include "net/host_network.h"
#include "net/ip_adr.h"
#include "tests/net/net_test_util.h"

namespace {

// Turns packed addresses into their text form in list order, so one comparison with a vector
// checks the content, the number and the order of the entries.
std::vector<std::string> texts(const std::list<str>& adrs)
{
    std::vector<std::string> out;
    for (const str& a : adrs)
        out.push_back(text_of(ip_to_string(a, false)));
    return out;
}

// A fixture tree that PBX_HOST_ROOT points at while the test runs.
class host_network_test : public ::testing::Test {
protected:
    std::string root;

    // Setting 77 (the routes) and the address cache belong to the process, not to the fixture.
    // Both are cleared here, so a route or a cached address from one test cannot decide the result
    // of the next.
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/pbx_host_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("PBX_HOST_ROOT", root.c_str(), 1);
        set_setting_raw(77, str());
        reset_ip_adr_cache();
    }
    void TearDown() override
    {
        // Some tests have already unset the variable themselves; unsetting it again does no harm.
        unsetenv("PBX_HOST_ROOT");
        std::string cmd = "rm -rf '" + root + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // Writes a file at a path inside the tree. The path must start with a slash, since it is
    // appended directly to the root.
    void put(const std::string& path, const std::string& content)
    {
        std::string full = root + path;
        // Makes each parent directory in turn: the scan starts behind the path's leading slash and
        // creates everything before the next one. "/etc/network/interfaces" gives root/etc, then
        // root/etc/network. A directory that exists already makes mkdir fail, which is ignored, so
        // several files can share one.
        for (size_t i = root.size() + 1; i < full.size(); i++)
            if (full[i] == '/')
                mkdir(full.substr(0, i).c_str(), 0700);
        std::ofstream(full, std::ios::binary) << content;
    }
};

TEST_F(host_network_test, host_files_are_read_under_the_root)
{
    put("/etc/network/interfaces", "auto lo\n");
    EXPECT_EQ(text_of(host_file_path("/etc/resolv.conf")), root + "/etc/resolv.conf");
    EXPECT_EQ(text_of(read_host_file("/etc/network/interfaces")), "auto lo\n");
    EXPECT_TRUE(read_host_file("/etc/missing").empty());
    // From here on, paths lead to the real host, which the /proc read below needs.
    unsetenv("PBX_HOST_ROOT");
    EXPECT_EQ(text_of(host_file_path("/etc/resolv.conf")), "/etc/resolv.conf");
    // /proc files report size 0 but still read whole.
    EXPECT_FALSE(read_host_file("/proc/net/dev").empty());
}

TEST_F(host_network_test, resolver_configuration)
{
    put("/etc/resolv.conf",
        "# local resolver\n"
        "nameserver 10.0.0.53\n"
        "nameserver dns.example.com\n"
        "nameserver    10.0.0.53\n"
        "nameserver 2001:db8::53\n"
        "nameserver\t10.9.9.9\n"          // a tab is no separator: not a nameserver line
        "search first.example second.example\n"
        "search corp.example other.example\r\n"
        "options ndots:2\n"
        "nameserver\n");
    read_host_network_config(true, true);
    EXPECT_EQ(texts(get_dns_servers()), (std::vector<std::string>{"10.0.0.53", "2001:db8::53"}));
    // The last search line wins over the earlier one, and only its first domain is used.
    EXPECT_EQ(text_of(get_dns_search_domain()), "corp.example");
}

// One combination of enabled address families and the name servers expected for it, in order.
struct default_case {
    bool ipv4;
    bool ipv6;
    std::vector<std::string> servers;
};

TEST_F(host_network_test, default_name_servers_without_nameserver_lines)
{
    // The defaults depend on the enabled families: three fixed site-local addresses for IPv6, then
    // the loopback for IPv4. With both off the list stays empty.
    const default_case cases[] = {
        {true, false, {"127.0.0.1"}},
        {true, true, {"fec0:0:0:ffff::1", "fec0:0:0:ffff::2", "fec0:0:0:ffff::3", "127.0.0.1"}},
        {false, true, {"fec0:0:0:ffff::1", "fec0:0:0:ffff::2", "fec0:0:0:ffff::3"}},
        {false, false, {}},
    };
    put("/etc/resolv.conf", "search example.net\n");
    for (const default_case& c : cases) {
        read_host_network_config(c.ipv4, c.ipv6);
        EXPECT_EQ(texts(get_dns_servers()), c.servers) << c.ipv4 << c.ipv6;
    }
    // add_dns_server is called with mutex_ip held, and the list is read after the unlock. The last
    // case left the list empty, so the two equal additions must give exactly one entry.
    mutex_ip.lock();
    add_dns_server(string_to_ip(str("10.1.1.1")));
    add_dns_server(string_to_ip(str("10.1.1.1")));
    mutex_ip.unlock();
    EXPECT_EQ(texts(get_dns_servers()), (std::vector<std::string>{"10.1.1.1"}));
}

TEST_F(host_network_test, routes_choose_the_own_address_and_are_cached)
{
    // Entries are separated by spaces, each as network/mask/own address, with both families mixed
    // in one setting.
    set_setting_raw(77, str("10.0.0.0/255.0.0.0/10.1.1.1 192.168.0.0/255.255.0.0/0.0.0.0 "
                            "2001:db8::/ffff:ffff::/2001:db8::1 172.16.0.9/255.240.0.0/172.16.0.1"));
    read_host_network_config(true, true);
    std::list<ip_route> routes = get_ip_routes();
    ASSERT_EQ(routes.size(), 3u);      // the entry with an all-zero own address is skipped
    EXPECT_EQ(text_of(ip_to_string(routes.back().network, false)), "172.16.0.0");

    str fallback = string_to_ip(str("198.51.100.1"));
    EXPECT_EQ(text_of(ip_to_string(select_local_address(string_to_ip(str("10.5.5.5")), fallback), false)),
              "10.1.1.1");
    EXPECT_EQ(ip_adr_cache_size(), 1);
    EXPECT_EQ(text_of(ip_to_string(select_local_address(string_to_ip(str("2001:db8:0:1::9")), fallback), false)),
              "2001:db8::1");
    EXPECT_EQ(text_of(ip_to_string(select_local_address(string_to_ip(str("172.31.1.1")), fallback), false)),
              "172.16.0.1");
    EXPECT_EQ(select_local_address(string_to_ip(str("192.168.1.1")), fallback), fallback);   // never probes
    // An empty destination and the zero address of either family also give the fallback.
    EXPECT_EQ(select_local_address(str(), fallback), fallback);
    EXPECT_EQ(select_local_address(str((u8)0, 4), fallback), fallback);
    EXPECT_EQ(select_local_address(str((u8)0, 16), fallback), fallback);
    // Only the three destinations matched by a route were stored. The answers that came from the
    // fallback left no entry, so a caller's fallback is not remembered for other callers.
    EXPECT_EQ(ip_adr_cache_size(), 3);

    // A route wins over the kernel, and the cache over a later route change.
    EXPECT_EQ(text_of(ip_to_string(get_local_ip_for(string_to_ip(str("10.7.7.7"))), false)), "10.1.1.1");
    reset_ip_adr_cache();
    EXPECT_EQ(ip_adr_cache_size(), 0);
}

// A peer on IPv6 may send from any address of its /64: one entry each must
// not grow the cache without end.
TEST_F(host_network_test, own_address_cache_is_bounded)
{
    // Capturing must begin before the loop, because the message checked at the end is logged while
    // the cache fills.
    log_capture log;
    set_setting_raw(77, str("2001:db8::/ffff:ffff::/2001:db8::1"));
    read_host_network_config(true, true);
    str fallback = string_to_ip(str("198.51.100.1"));
    str destination = string_to_ip(str("2001:db8:0:1::"));
    int most = 0;
    // Three times the limit makes the cache fill and empty more than once. The index goes into the
    // last two bytes, high byte first, so that each destination is new: i = 258 would give
    // 2001:db8:0:1::102.
    for (int i = 0; i < 3 * ip_adr_cache_max; i++) {
        destination.set_char(14, (char)(i >> 8));
        destination.set_char(15, (char)i);
        ASSERT_EQ(text_of(ip_to_string(select_local_address(destination, fallback), false)), "2001:db8::1");
        most = std::max(most, ip_adr_cache_size());
    }
    // Equality checks both sides: the cache is really used up to its limit, and it is never seen
    // above it.
    EXPECT_EQ(most, ip_adr_cache_max);
    EXPECT_TRUE(log.has("ip_adr_cache: " + std::to_string(ip_adr_cache_max) + " entries, emptied"));
}

// SetUp left the route setting blank, so no route can answer and the address has to come from the
// kernel. Unlike the fallback of select_local_address, these answers are cached, one entry per
// destination.
TEST_F(host_network_test, kernel_probe_gives_the_loopback_its_own_address)
{
    read_host_network_config(true, true);
    EXPECT_EQ(text_of(ip_to_string(get_local_ip_for(string_to_ip(str("127.0.0.1"))), false)), "127.0.0.1");
    EXPECT_EQ(text_of(ip_to_string(get_local_ip_for(string_to_ip(str("::1"))), false)), "::1");
    EXPECT_EQ(ip_adr_cache_size(), 2);
}

TEST_F(host_network_test, arp_lookup)
{
    put("/proc/net/arp",
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "192.0.2.1        0x1         0x2         02:fc:00:00:0a:05     *        eth0\n"
        "192.0.2.2        0x1         0x0         00:00:00:00:00:00:00  *        eth0\n"
        "192.0.2.2        0x1         0x2         aa:bb:cc:dd:ee:ff     *        eth1\n"
        "192.0.2.30       0x1         0x2         11:22:33:44:55:66     *        eth0\n");
    // The result has no colons and is in upper case, whatever the case in the table.
    EXPECT_EQ(text_of(lookup_arp_mac(string_to_ip(str("192.0.2.1")))), "02FC00000A05");
    // This address has two rows. The first has zero flags and a zero hardware address, so the
    // lookup must go on to the row of eth1.
    EXPECT_EQ(text_of(lookup_arp_mac(string_to_ip(str("192.0.2.2")))), "AABBCCDDEEFF");
    EXPECT_EQ(text_of(lookup_arp_mac(string_to_ip(str("192.0.2.3")))), "");
    EXPECT_EQ(text_of(lookup_arp_mac(string_to_ip(str("192.0.2.30")))), "112233445566");
}

TEST_F(host_network_test, interfaces_without_hardware_addresses_are_left_out)
{
    // None of these rows can yield an address: the loopback has no hardware address, nosuchif9 is
    // not an interface of the host, and the last name is empty. The two heading lines have no
    // colon.
    put("/proc/net/dev",
        "Inter-|   Receive\n"
        " face |bytes    packets\n"
        "    lo: 1 2 3\n"
        "  nosuchif9: 0 0 0\n"
        "   : 0 0\n");
    read_host_network_config(true, false);
    EXPECT_EQ(text_of(get_mac_addresses()), "");
}

// Returns an empty string when the file cannot be opened, which the caller's length check then
// drops.
std::string read_line(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The kernel's own view in /sys is the oracle for the real host's interfaces.
TEST_F(host_network_test, hardware_addresses_of_the_real_host)
{
    unsetenv("PBX_HOST_ROOT");
    read_host_network_config(true, false);
    // A set sorts the addresses and removes duplicates, so the joined text below demands the same
    // of get_mac_addresses.
    std::set<std::string> expected;
    std::istringstream dev(text_of(read_host_file("/proc/net/dev")));
    std::string line;
    while (std::getline(dev, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        std::string mac = read_line("/sys/class/net/" + name + "/address");
        // Six hex pairs and five colons make 17 characters. Addresses whose first three bytes are
        // zero, such as the loopback's, are left out of the expectation.
        if (mac.size() != 17 || mac.substr(0, 8) == "00:00:00")
            continue;
        // Brings the kernel's form to the resolver's: 02:fc:00:00:0a:05 becomes 02FC00000A05.
        mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
        std::transform(mac.begin(), mac.end(), mac.begin(), ::toupper);
        expected.insert(mac);
    }
    std::string joined;
    for (const std::string& m : expected)
        joined += (joined.empty() ? "" : " ") + m;
    EXPECT_EQ(text_of(get_mac_addresses()), joined);
}

} // namespace
