// Port settings as bind addresses, and the small readings of the thread settings.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "net/listen_addresses.h"
#include "frame/process.h"
#include "frame/scheduling.h"
#include "frame/threads.h"

namespace {

// Table-driven checks of how setting texts are read: a test walks rows that pair a setting with
// its expected reading and prints the setting on a mismatch. This helper sets the two global
// address family switches, expands the setting into a list and copies that into std::string values
// the rows can be compared with. Both switches are left true afterwards, whatever they were
// before, so one row's families do not leak into a later test.
std::vector<std::string> bind_addresses_of(const char* text, bool v4, bool v6)
{
    system_ipv4 = v4;
    system_ipv6 = v6;
    std::list<str> out;
    expand_listen_addresses(text, out);
    std::vector<std::string> result;
    for (const str& s : out)
        result.emplace_back(s.data(), (size_t)s.length());
    system_ipv4 = system_ipv6 = true;
    return result;
}

TEST(listen_addresses, port_settings_become_bind_specs)
{
    struct row {
        const char* setting;
        bool v4, v6;
        std::vector<std::string> bind_addresses;
    };
    // A bare port gives one wildcard address per enabled family, IPv4 first, so "80 8080" with
    // both gives four entries. A port with its own address gives just that one.
    const row rows[] = {
        {"80 8080", true, true, {"0.0.0.0/80", "[::]/80", "0.0.0.0/8080", "[::]/8080"}},
        {"192.168.1.2:8080", true, true, {"192.168.1.2/8080"}},
        {"80", true, false, {"0.0.0.0/80"}},
        {"80", false, true, {"[::]/80"}},
        {"[::1]:8080", true, true, {"::1/8080"}},
        {"  5060 \t 5061  ", true, false, {"0.0.0.0/5060", "0.0.0.0/5061"}},
        {"", true, true, {}},
        {"127.0.0.1:80 443", true, false, {"127.0.0.1/80", "0.0.0.0/443"}},
    };
    for (const row& r : rows)
        EXPECT_EQ(bind_addresses_of(r.setting, r.v4, r.v6), r.bind_addresses) << r.setting;
}

TEST(thread_settings, stack_size_in_megabytes)
{
    struct row {
        const char* setting;
        int megabytes;
    };
    // 1 and 10 are the accepted ends; 0 and 11 just outside them fall back to 4, as do negative,
    // empty and non-numeric texts.
    const row rows[] = {{"0", 4}, {"11", 4}, {"text", 4}, {"", 4}, {"10", 10}, {"1", 1}, {"-3", 4}, {"7", 7}};
    for (const row& r : rows)
        EXPECT_EQ(thread_stack_megabytes(r.setting), r.megabytes) << r.setting;
}

TEST(thread_settings, affinity_mask_of_the_setting)
{
    struct row {
        const char* setting;
        unsigned mask;
    };
    // 4294967295 has all 32 bits set, so a reading limited to signed int would fail here.
    const row rows[] = {{"6", 6u}, {"", 1u}, {"cpu0", 1u}, {"1", 1u}, {"4294967295", 4294967295u}};
    for (const row& r : rows)
        EXPECT_EQ(affinity_mask_value(r.setting), r.mask) << r.setting;
}

TEST(own_web_port, empty_without_a_listener_of_the_family)
{
    str out = "stale";
    EXPECT_TRUE(get_own_web_port(out, false, str('\0', 16)).empty());
    EXPECT_TRUE(get_own_ldap_port(out, str('\0', 4)).empty());
}

}
