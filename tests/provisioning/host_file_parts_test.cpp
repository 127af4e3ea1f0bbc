// The parts of the host files that need no settings: interface stanzas and
// their address arithmetic, dotted fields of names, the value checks, the
// words of a line, and the host-administration root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "provisioning/dns_config.h"
#include "provisioning/host_file_text.h"
#include "provisioning/host_network_files.h"
#include "provisioning/host_root.h"
#include "provisioning/host_values.h"

namespace {

// Table-driven checks of the helpers behind the host files, all run in the test process with no
// daemon. Most tests walk an array of inputs and expected results, pass each row to one helper and
// name the row in the failure message. This function turns the helpers' str results into
// std::string by length, for comparison and readable output. Only the root test touches shared
// state, the PBX_HOST_ROOT environment variable, and it unsets it at the end.
std::string host_part_text(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

TEST(host_file_parts, network_and_broadcast_addresses)
{
    struct address_case {
        const char* address;
        const char* netmask;
        const char* network;
        const char* broadcast;
    } cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.0", "192.168.1.255"},
        {"10.1.2.3", "255.255.0.0", "10.1.0.0", "10.1.255.255"},
        {"172.16.5.77", "255.255.255.192", "172.16.5.64", "172.16.5.127"},
        {"192.168.1.10", "", "0.0.0.0", "255.255.255.255"},
        {"192.168.1.10", "not a mask", "0.0.0.0", "255.255.255.255"},
        {"", "255.255.255.0", "0.0.0.0", "0.0.0.255"},
    };
    for (const address_case& c : cases) {
        EXPECT_EQ(host_part_text(network_address_text(c.address, c.netmask)), c.network) << c.address << " " << c.netmask;
        EXPECT_EQ(host_part_text(broadcast_address_text(c.address, c.netmask)), c.broadcast) << c.address << " " << c.netmask;
    }
}

// Method "none", and "static" without an address, give no stanza at all, while an empty method is
// treated as dhcp.
TEST(host_file_parts, interface_stanzas)
{
    struct stanza_case {
        const char* method;
        const char* address;
        const char* gateway;
        // Changes the interface name to eth0.20 for a static address only; the dhcp row passes 20
        // as well and still expects plain eth0.
        const char* vlan;
        const char* stanza;
    } cases[] = {
        {"none", "192.168.1.10", "", "", ""},
        {"static", "", "192.168.1.1", "", ""},
        {"dhcp", "192.168.1.10", "", "20", "\nauto eth0\niface eth0 inet dhcp\n"},
        {"", "", "", "", "\nauto eth0\niface eth0 inet dhcp\n"},
        {"static", "192.168.1.10", "", "",
         "\nauto eth0\niface eth0 inet static\n\taddress 192.168.1.10\n\tnetwork 192.168.1.0\n"
         "\tnetmask 255.255.255.0\n\tbroadcast 192.168.1.255\n"},
        {"static", "192.168.1.10", "192.168.1.1", "20",
         "\nauto eth0.20\niface eth0.20 inet static\n\taddress 192.168.1.10\n\tnetwork 192.168.1.0\n"
         "\tnetmask 255.255.255.0\n\tbroadcast 192.168.1.255\n\tgateway 192.168.1.1\n"},
    };
    // Interface, netmask and last argument are the same for every row. The gateway line appears
    // only in the row that gives one.
    for (const stanza_case& c : cases)
        EXPECT_EQ(host_part_text(format_interface_stanza("eth0", c.method, c.address, "255.255.255.0", c.gateway, c.vlan, "5")),
                  c.stanza)
            << c.method << " " << c.address << " " << c.vlan;
}

// Empty fields are skipped and not counted: ".a..b" has a at 0 and b at 1. An index past the last
// field gives "", and a name without dots is its own field 0.
TEST(host_file_parts, dotted_fields)
{
    struct field_case {
        const char* text;
        int index;
        const char* field;
    } cases[] = {
        {"10.1.2.3", 0, "10"}, {"10.1.2.3", 3, "3"},     {"10.1.2.3", 4, ""},      {"example.lan", 0, "example"},
        {"office", 0, "office"}, {".a..b", 0, "a"},     {".a..b", 1, "b"},        {"", 0, ""},
        {"", 2, ""},           {"a.", 1, ""},
    };
    for (const field_case& c : cases)
        EXPECT_EQ(host_part_text(dotted_field(c.text, c.index)), c.field) << c.text << " " << c.index;
}

TEST(host_file_parts, value_checks)
{
    struct value_case {
        const char* value;
        host_value_kind kind;
        // An empty IPv4 value fits, so an unset field passes. Lists take commas with or without a
        // space but none at the end.
        bool fits;
    } cases[] = {
        {"", host_value_ipv4, true},
        {"192.168.1.10", host_value_ipv4, true},
        {"0.0.0.0", host_value_ipv4, true},
        {"255.255.255.255", host_value_ipv4, true},
        {"256.1.1.1", host_value_ipv4, false},
        {"1.2.3", host_value_ipv4, false},
        {"1.2.3.4.", host_value_ipv4, false},
        {"1..2.3", host_value_ipv4, false},
        {"1.2.3.0004", host_value_ipv4, false},
        {"1.2.3.4\nup reboot", host_value_ipv4, false},
        {"1.2.3.4; }", host_value_ipv4, false},
        {"::1", host_value_ipv4, false},
        {"1.2.3.4, 5.6.7.8", host_value_ipv4_list, true},
        {"1.2.3.4,5.6.7.8", host_value_ipv4_list, true},
        {"1.2.3.4,", host_value_ipv4_list, false},
        {"1.2.3.4; 5.6.7.8", host_value_ipv4_list, false},
        {"example.lan", host_value_host_name, true},
        {"ntp-1.example", host_value_host_name, true},
        {"10.1.2.3", host_value_host_name, true},
        {"x\"; include \"/etc/passwd", host_value_host_name, false},
        {"a..b", host_value_host_name, false},
        {".a", host_value_host_name, false},
        {"a.", host_value_host_name, false},
        {"-a.b", host_value_host_name, false},
        {"a-.b", host_value_host_name, false},
        {"a b", host_value_host_name, false},
        {"under_score", host_value_host_name, false},
        {"20", host_value_vlan_id, true},
        {"4094", host_value_vlan_id, true},
        {"2;3", host_value_vlan_id, false},
        {"20 ", host_value_vlan_id, false},
        {"12345", host_value_vlan_id, false},
    };
    for (const value_case& c : cases)
        EXPECT_EQ(host_value_fits(c.value, c.kind), c.fits) << c.value << " kind " << c.kind;
    // The limit of a DNS label is 63 characters: 64 are refused, and substr(1) drops one to reach
    // the longest that fits.
    std::string long_label(64, 'a');
    EXPECT_FALSE(host_value_fits(str(long_label.c_str()), host_value_host_name));
    EXPECT_TRUE(host_value_fits(str(long_label.substr(1).c_str()), host_value_host_name));
}

TEST(host_file_parts, lines_and_words)
{
    std::vector<str> lines = host_file_lines("a\r\n\tb c\n\n  range 1.2.3.4 1.2.3.5;\r\nlast");
    // An ASSERT, because the lines below index up to 4. Five lines come out: both line endings
    // count, the empty line is kept, and so is the last one without an ending.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(host_part_text(lines[0]), "a");
    EXPECT_EQ(host_part_text(lines[1]), "\tb c");
    EXPECT_EQ(host_part_text(lines[2]), "");
    EXPECT_EQ(host_part_text(lines[4]), "last");
    // Only spaces part words here, so the tab stays on the first word; the trimmed variant removes
    // it.
    EXPECT_EQ(host_part_text(host_line_word(lines[1], 0)), "\tb");
    EXPECT_EQ(host_part_text(host_line_word_trimmed(lines[1], 0)), "b");
    // Leading spaces make no empty word, so "range" is word 0.
    EXPECT_EQ(host_part_text(host_line_word(lines[3], 0)), "range");
    // Punctuation stays with its word; a caller that wants the bare address has to take off the
    // semicolon.
    EXPECT_EQ(host_part_text(host_line_word(lines[3], 2)), "1.2.3.5;");
    EXPECT_EQ(host_part_text(host_line_word(lines[3], 3)), "");
    EXPECT_EQ(host_part_text(host_line_words_from(lines[3], 1)), "1.2.3.4 1.2.3.5;");
    EXPECT_EQ(host_part_text(host_line_words_from(lines[3], 3)), "");
}

// Unset, empty, and spellings that come down to "/" all fall back to the relative directory
// "hostroot", so host files are not written over the machine's own. Other values are kept, less a
// trailing slash.
TEST(host_file_parts, the_root_is_never_the_machines_own)
{
    struct root_case {
        const char* variable;   // nullptr: unset
        const char* root;
    } cases[] = {
        {nullptr, "hostroot"}, {"", "hostroot"},        {"/", "hostroot"},         {"//", "hostroot"},
        {"/./", "hostroot"},   {"/tmp/x/", "/tmp/x"},   {"/tmp/x", "/tmp/x"},     {"scratch", "scratch"},
    };
    for (const root_case& c : cases) {
        // setenv needs a string, so the unset case has its own branch. The value changes from row
        // to row within one process, so host_admin_root must read it on each call and not remember
        // the first.
        if (c.variable)
            setenv("PBX_HOST_ROOT", c.variable, 1);
        else
            unsetenv("PBX_HOST_ROOT");
        EXPECT_EQ(host_part_text(host_admin_root()), c.root) << (c.variable ? c.variable : "(unset)");
    }
    setenv("PBX_HOST_ROOT", "/tmp/x", 1);
    EXPECT_EQ(host_part_text(host_admin_path("/etc/resolv.conf")), "/tmp/x/etc/resolv.conf");
    // Keeps the variable from reaching tests that run later in the same process.
    unsetenv("PBX_HOST_ROOT");
}

}  // namespace
