// The IP access list: prefix lookups, white over black, automatic black-listing
// after repeated failures, the exempt addresses of the trunks, and the
// BlackListAdr events it sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "net/access_list.h"
#include "net/black_list_hooks.h"
#include "net/ip_adr.h"
#include "tests/net/net_test_util.h"

namespace {

// Checks the access list through its public calls, with invented times in place of the clock.
// Entries come in by access_list_set or by failures passed to register_access_attempt,
// access_list_allows tells the outcome, and the hook appends each listing or release to events.
// The list, the settings, the hook and events are global, so the fixture puts them back to a known
// state before each test. Times given to register_access_attempt rise within a test, since old
// failures are dropped by them.
struct event {
    std::string address;
    bool listed;
    std::string reason;
};
std::vector<event> events;

void record_event(const str& address, bool listed, const str& reason)
{
    events.push_back({text_of(address), listed, text_of(reason)});
}

// Turns text into the raw address bytes the list works on; bytes_of is used where a length that no
// text gives is wanted.
str ip(const char* text)
{
    return string_to_ip(str(text));
}

class access_list_test : public ::testing::Test {
protected:
    // Four failures within 1000 ms are the starting point. Tests that are not about expiry raise
    // setting 52, and those about the limit change setting 51.
    void SetUp() override
    {
        access_list_reset();
        events.clear();
        black_list_adr_hook = record_event;
        set_setting_raw(51, str("4"));
        set_setting_raw(52, str("1000"));
    }
    // The hook points into this file and the exempt addresses belong to the process, so neither
    // may outlast the test.
    void TearDown() override
    {
        black_list_adr_hook = nullptr;
        access_list_clear_exempt();
    }

    // Counts from a base of 1000 seconds, so that going back by a period never gets below zero.
    static rtimestamp at_ms(int ms) { return rtimestamp::from_seconds(1000) += rtimestamp::from_ms(ms); }
};

TEST_F(access_list_test, bit_strings)
{
    // One character for each bit, highest bit first: 10 becomes 00001010.
    EXPECT_EQ(text_of(address_to_bit_string(ip("10.1.2.3"))), "00001010000000010000001000000011");
    EXPECT_EQ(address_to_bit_string(ip("::1")).length(), 128);
    EXPECT_EQ(text_of(address_to_bit_string(ip("::1")).right(2)), "01");
    EXPECT_TRUE(address_to_bit_string(str()).empty());
}

TEST_F(access_list_test, empty_list_allows_every_address_but_the_empty_one)
{
    EXPECT_EQ(access_list_allows(ip("10.1.2.3")), 1);
    EXPECT_EQ(access_list_allows(ip("2001:db8::1")), 1);
    EXPECT_EQ(access_list_allows(str()), 0);
    // Five bytes are neither an IPv4 nor an IPv6 address, and such a value is refused even by an
    // empty list.
    EXPECT_EQ(access_list_allows(bytes_of({1, 2, 3, 4, 5})), 0);
}

struct allow_case {
    const char* address;
    int expected;
};

TEST_F(access_list_test, longest_prefix_decides)
{
    access_list_set(ip("10.0.0.0"), 8, 0);
    access_list_set(ip("10.1.2.3"), 32, 1);
    access_list_set(ip("192.168.0.0"), 16, 0);
    access_list_set(ip("192.168.5.0"), 24, 1);
    access_list_set(ip("192.168.5.8"), 29, 0);
    access_list_set(ip("2001:db8::"), 64, 0);
    access_list_set(ip("2001:db8::7"), 128, 1);
    const allow_case cases[] = {
        {"10.1.2.3", 1}, {"10.1.2.4", 0}, {"11.0.0.1", 1},
        {"192.168.1.1", 0}, {"192.168.5.1", 1}, {"192.168.5.9", 0}, {"192.168.5.16", 1},
        {"2001:db8::7", 1}, {"2001:db8::8", 0}, {"2001:db8:0:1::8", 1},
        {"10.1.2.3.", 1},
    };
    for (const allow_case& c : cases)
        EXPECT_EQ(access_list_allows(ip(c.address)), c.expected) << c.address;
}

// Only an entry made white on purpose counts: an address merely not listed
// is allowed but not covered, and a longer black entry does not hide a white one.
TEST_F(access_list_test, white_cover_at_any_prefix)
{
    access_list_set(ip("192.168.5.0"), 24, 1);
    access_list_set(ip("192.168.5.8"), 32, 0);
    access_list_set(ip("10.0.0.0"), 8, 0);
    access_list_set(ip("2001:db8::7"), 128, 1);
    const allow_case cases[] = {
        {"192.168.5.1", 1}, {"192.168.5.8", 1}, {"192.168.6.1", 0}, {"10.1.2.3", 0},
        {"11.0.0.1", 0},    {"2001:db8::7", 1}, {"2001:db8::8", 0},
    };
    for (const allow_case& c : cases)
        EXPECT_EQ(access_list_white_covers(ip(c.address)), c.expected == 1) << c.address;
    EXPECT_FALSE(access_list_white_covers(str()));
}

TEST_F(access_list_test, only_the_lengths_of_the_family_are_taken)
{
    // Lengths 31 and 12 for IPv4 and 32 for IPv6 are ignored without an error, so the addresses
    // below stay allowed.
    access_list_set(ip("10.1.2.2"), 31, 0);
    access_list_set(ip("10.0.0.0"), 12, 0);
    access_list_set(ip("2001:db8::"), 32, 0);
    access_list_set(bytes_of({1, 2, 3}), 24, 0);
    EXPECT_EQ(access_list_allows(ip("10.1.2.2")), 1);
    EXPECT_EQ(access_list_allows(ip("10.0.0.1")), 1);
    EXPECT_EQ(access_list_allows(ip("2001:db8::1")), 1);

    access_list_set(ip("0.0.0.0"), 0, 0);           // the default for every IPv4 address
    EXPECT_EQ(access_list_allows(ip("10.0.0.1")), 0);
    EXPECT_EQ(access_list_allows(ip("2001:db8::1")), 1);
    access_list_set(ip("10.0.0.1"), 32, 1);
    EXPECT_EQ(access_list_allows(ip("10.0.0.1")), 1);
    access_list_remove(ip("10.0.0.1"), 32);
    EXPECT_EQ(access_list_allows(ip("10.0.0.1")), 0);
    access_list_remove(ip("9.9.9.9"), 0);
    EXPECT_EQ(access_list_allows(ip("10.0.0.1")), 1);
}

TEST_F(access_list_test, fourth_failure_black_lists_once)
{
    set_setting_raw(52, str("100000"));
    str a = ip("10.9.8.7");
    for (int i = 0; i < 3; i++)
        register_access_attempt(at_ms(i), a, false, str("bad password"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(access_list_allows(a), 1);
    // The two counters differ: one record for the address, but three list entries, one for each
    // failure.
    EXPECT_EQ(authentication_failure_count(), 1);
    EXPECT_EQ(authentication_list_count(), 3);
    register_access_attempt(at_ms(3), a, false, str("bad password"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].address, "10.9.8.7");
    EXPECT_TRUE(events[0].listed);
    EXPECT_EQ(events[0].reason, "bad password");
    EXPECT_EQ(access_list_allows(a), 0);
    EXPECT_EQ(access_list_allows(ip("10.9.8.6")), 1);   // the entry is the /32 alone
}

// Failures that reach the list after the address was listed (requests
// already under way on other connections) list it no second time.
TEST_F(access_list_test, failures_of_a_listed_address_are_not_counted_again)
{
    set_setting_raw(52, str("100000"));
    str a = ip("10.9.8.5");
    // The fourth attempt lists the address; counting the other eight as well could list it again.
    for (int i = 0; i < 12; i++)
        register_access_attempt(at_ms(i), a, false, str("http"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].listed);
    EXPECT_EQ(access_list_allows(a), 0);
    // b has no entry of its own. The black /16 refuses it already, so its six failures cause no
    // event.
    access_list_set(ip("10.9.0.0"), 16, 0);
    str b = ip("10.9.1.1");
    for (int i = 0; i < 6; i++)
        register_access_attempt(at_ms(i), b, false, str("http"));
    EXPECT_EQ(events.size(), 1u) << "an address under a black prefix is refused already";
}

// A provider's addresses are never listed automatically, whoever forges
// failures in their name; they stay subject to a black entry set on purpose.
TEST_F(access_list_test, exempt_addresses_are_never_listed_automatically)
{
    set_setting_raw(52, str("100000"));
    str provider = ip("10.9.8.7");
    str other = ip("2001:db8::5");
    // The first argument is the owner, and each owner has its own set; a new call replaces that
    // owner's set.
    access_list_set_exempt(str("1"), {provider, other});
    access_list_set_exempt(str("2"), {ip("10.1.1.1")});
    EXPECT_TRUE(access_list_is_exempt(provider));
    EXPECT_FALSE(access_list_is_exempt(ip("10.9.8.6")));
    for (int i = 0; i < 10; i++) {
        register_access_attempt(at_ms(i), provider, false, str("sip"));
        register_access_attempt(at_ms(i), other, false, str("sip"));
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(authentication_failure_count(), 0);
    EXPECT_EQ(access_list_allows(provider), 1);
    // Exemption only stops automatic listing; an explicit black entry still refuses the address.
    access_list_set(provider, 32, 0);
    EXPECT_EQ(access_list_allows(provider), 0);
    access_list_remove(provider, 32);

    // The owner's empty list forgets its addresses; the others stay.
    access_list_set_exempt(str("1"), std::vector<str>());
    EXPECT_FALSE(access_list_is_exempt(provider));
    EXPECT_TRUE(access_list_is_exempt(ip("10.1.1.1")));
    // Four failures suffice now. The ten earlier ones left no record behind, so this count starts
    // from nothing.
    for (int i = 0; i < 4; i++)
        register_access_attempt(at_ms(20 + i), provider, false, str("sip"));
    EXPECT_EQ(access_list_allows(provider), 0);
}

TEST_F(access_list_test, success_releases_the_count)
{
    set_setting_raw(52, str("100000"));
    str a = ip("10.9.8.7");
    register_access_attempt(at_ms(0), a, false, str());
    register_access_attempt(at_ms(1), a, false, str());
    // A success drops the record and reports a release, here after two failures and without the
    // address ever having been listed.
    register_access_attempt(at_ms(2), a, true, str("ok"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].listed);
    EXPECT_EQ(events[0].reason, "ok");
    EXPECT_EQ(authentication_failure_count(), 0);
    // Counting starts again: three more failures are not yet enough.
    for (int i = 3; i < 6; i++)
        register_access_attempt(at_ms(i), a, false, str());
    // Had the first two failures still counted, the second of these three would have listed the
    // address.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(access_list_allows(a), 1);
    register_access_attempt(at_ms(7), a, true, str());      // no record to release: no event
    register_access_attempt(at_ms(8), a, true, str());
    // One release came at 2 ms and one at 7 ms, which ended the record of the three new failures;
    // the success at 8 ms found no record and added nothing.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(access_list_test, ipv6_address_is_black_listed_at_128_bits)
{
    str a = ip("2001:db8::42");
    for (int i = 0; i < 4; i++)
        register_access_attempt(at_ms(i), a, false, str());
    ASSERT_EQ(events.size(), 1u);
    // The event text puts an IPv6 address in brackets.
    EXPECT_EQ(events[0].address, "[2001:db8::42]");
    EXPECT_EQ(access_list_allows(a), 0);
    EXPECT_EQ(access_list_allows(ip("2001:db8::43")), 1);
}

TEST_F(access_list_test, white_entry_at_a_shorter_prefix_stops_counting)
{
    access_list_set(ip("10.0.0.0"), 8, 1);
    access_list_set(ip("10.1.2.3"), 32, 0);
    str a = ip("10.1.2.3");
    EXPECT_EQ(access_list_allows(a), 0);
    for (int i = 0; i < 6; i++)
        register_access_attempt(at_ms(i), a, false, str());
    // The /32 refuses the address, but the white /8 above it keeps failures from being recorded at
    // all: both counters stay 0.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(authentication_failure_count(), 0);
    EXPECT_EQ(authentication_list_count(), 0);
}

// The period is in milliseconds: failures further apart than it are forgotten.
TEST_F(access_list_test, failures_older_than_the_period_are_forgotten)
{
    str a = ip("10.0.0.5"), b = ip("10.0.0.6");
    register_access_attempt(at_ms(0), a, false, str());
    register_access_attempt(at_ms(10), a, false, str());
    EXPECT_EQ(authentication_list_count(), 2);
    // 1500 ms later (period 1000): a's record and both list entries go.
    register_access_attempt(at_ms(1510), b, false, str());
    EXPECT_EQ(authentication_failure_count(), 1);
    EXPECT_EQ(authentication_list_count(), 1);
    // If the failures at 0 and 10 ms still counted, the second of these would be the fourth and
    // would list the address. As they are gone, it takes the one at 1530 ms.
    for (int i = 0; i < 3; i++)
        register_access_attempt(at_ms(1520 + i), a, false, str());
    EXPECT_TRUE(events.empty());    // a starts from 1 again: 3 failures
    register_access_attempt(at_ms(1530), a, false, str());
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(access_list_test, zero_period_forgets_on_the_next_pass)
{
    set_setting_raw(52, str("0"));
    str a = ip("10.0.0.5");
    for (int i = 0; i < 6; i++)
        register_access_attempt(at_ms(i), a, false, str());
    EXPECT_TRUE(events.empty());
    // Nothing is left after the sixth attempt, not even its own entry, so no count ever reaches
    // the limit.
    EXPECT_EQ(authentication_list_count(), 0);
}

struct limit_case {
    const char* attempts;
    int failures_to_list;
};

// The limit is tested only when an existing record counts up.
TEST_F(access_list_test, small_and_unreadable_limits_list_on_the_second_failure)
{
    // The first failure creates the record without looking at the limit; the second makes the
    // count 2, which meets 0, 1, 2 and the unreadable "x" alike. With 3 the second is not enough
    // and the third lists.
    const limit_case cases[] = {{"0", 2}, {"1", 2}, {"x", 2}, {"2", 2}, {"3", 3}};
    int n = 0;
    for (const limit_case& c : cases) {
        set_setting_raw(51, str(c.attempts));
        set_setting_raw(52, str("100000"));
        events.clear();
        str a = bytes_of({10, 20, 0, n++});
        int count = 0;
        // The bound of 10 ends the loop if no event comes, and the comparison then fails instead
        // of the test hanging.
        while (events.empty() && count < 10)
            register_access_attempt(at_ms(count++), a, false, str());
        EXPECT_EQ(count, c.failures_to_list) << c.attempts;
    }
}

TEST_F(access_list_test, odd_addresses_are_counted_but_never_listed)
{
    str odd = bytes_of({1, 2, 3});
    for (int i = 0; i < 4; i++)
        register_access_attempt(at_ms(i), odd, false, str());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].address, "0.0.0.0");
    EXPECT_EQ(access_list_allows(odd), 0);
}

TEST_F(access_list_test, no_hook_no_event)
{
    // The hook is optional: listing must work with a null pointer, and the address is refused just
    // the same.
    black_list_adr_hook = nullptr;
    str a = ip("10.3.3.3");
    for (int i = 0; i < 4; i++)
        register_access_attempt(at_ms(i), a, false, str());
    EXPECT_EQ(access_list_allows(a), 0);
    EXPECT_TRUE(events.empty());
}

} // namespace
