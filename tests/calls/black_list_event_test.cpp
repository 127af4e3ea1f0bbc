// BlackListAdr from the core: the mail to the administrators with the
// minutes rounded from blacklist_expires, one `accesslist` row per address
// and prefix length renewed by a second event, the address black in the
// network layer's access list, and the events that record nothing; at most
// one mail a minute, naming every address listed meanwhile, and at most
// black_list_automatic_row_limit automatic rows.
#include <gtest/gtest.h>

#include "calls/system_events.h"
#include "db/column_names.h"
#include "db/schema.h"

#include "calls/sns_bus.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "tests/calls/system_events_fixture.h"

namespace black_list_event_test {

// Sends BlackListAdr events through the bus dispatcher and follows each into three places: the
// accesslist table with its file, the access list that decides on addresses, and the mail. The
// clock is pinned in the tests that depend on time, because the expiry and the one-minute gap
// between mails are read from it. Held mails wait for a timer that a test fires by hand.
class black_list_event : public system_events_test {
protected:
    void TearDown() override
    {
        // The time of the last mail, the addresses still held back, the access list and the pinned
        // clock all outlive a test, and would delay mails or block addresses in the next one.
        black_list_mail_reset();
        access_list_reset();
        walltime_pin(0);
        system_events_test::TearDown();
    }
    void black_list(const std::string& fields) { dispatch_sns_event(str_of(event_text("BlackListAdr", fields))); }
};

TEST_F(black_list_event, the_mail_gives_the_minutes_of_blacklist_expires_rounded_to_the_nearest)
{
    struct minutes_case {
        const char* expires;
        const char* minutes;
    } cases[] = {
        {"90", "2"},   // 1.5 minutes round up
        {"89", "1"},   // just below the half
        {"29", "0"},   // less than half a minute
    };
    set(setting_blacklist_attempts, "4");
    set(setting_email_list_performance, "admin@localhost");
    // Counts up after use, so the passes run at 0, 60000 and 120000 milliseconds past the start.
    // Any closer together, the second and third mail would be held back.
    uint64_t minute = 0;
    for (const minutes_case& c : cases) {
        walltime_pin(1700000000000ull + 60000 * minute++);   // a minute after the last mail
        clear_spooled_mails(dir);
        set(setting_blacklist_expires, c.expires);
        black_list("<Adr>127.0.0.9</Adr><State>true</State><Reason>bad password</Reason>");
        std::vector<std::string> m = mails();
        ASSERT_EQ(m.size(), 1u) << c.expires;
        EXPECT_EQ(m[0], std::string("to=<admin@localhost>\tsubject=Address 127.0.0.9 has been blacklisted"
                                    "\tbody=The IP address 127.0.0.9 has been blacklisted for ") +
                            c.minutes +
                            " minutes because there were 4 unsuccessful authentication attempts (bad password).")
            << c.expires;
    }
    // The log is not cleared between the passes, so it holds one line for each of the three
    // events.
    EXPECT_EQ(count_lines_containing("The IP address 127.0.0.9 has been blacklisted for "), 3);
}

TEST_F(black_list_event, an_ipv4_address_gets_one_row_with_mask_32_and_is_black_in_the_access_list)
{
    walltime_pin(1700000000123ull);
    // The address must be allowed beforehand, or the refusal checked below would prove nothing
    // about the event.
    ASSERT_EQ(access_list_allows(string_to_ip("127.0.0.9")), 1);
    black_list("<Adr>127.0.0.9</Adr><State>true</State><Reason>bad password</Reason>");
    ASSERT_EQ(accesslist.row_count(), 1);
    int row = accesslist.first_row_id();
    EXPECT_EQ(cell(accesslist, row, "adr"), "127.0.0.9");
    EXPECT_EQ(cell(accesslist, row, "mask"), "32");
    EXPECT_EQ(cell(accesslist, row, "type"), "false");
    EXPECT_EQ(cell(accesslist, row, "reason"), "bad password");
    // The column holds seconds with the milliseconds as decimals: 1700000000123 becomes
    // 1700000000.123.
    EXPECT_EQ(cell(accesslist, row, "expires"), "1700000000.123");
    EXPECT_EQ(access_list_allows(string_to_ip("127.0.0.9")), 0);
    // The neighbouring address stays allowed, so the prefix of 32 bits blocks a single address and
    // not its network.
    EXPECT_EQ(access_list_allows(string_to_ip("127.0.0.8")), 1);
    // The row must also be on disk, in a file named after its id, as soon as the event has been
    // handled.
    std::string file = slurp(dir + "/accesslist/" + std::to_string(row) + ".xml");
    EXPECT_NE(file.find("<type>false</type>"), std::string::npos) << file;
    EXPECT_NE(file.find("<mask>32</mask>"), std::string::npos) << file;
}

TEST_F(black_list_event, one_ipv6_address_twice_gives_one_row_with_mask_128_renewed)
{
    walltime_pin(1700000000000ull);
    black_list("<Adr>[2001:db8::2]</Adr><Reason>first</Reason>");
    walltime_pin(1700000060500ull);
    black_list("<Adr>[2001:db8::2]</Adr><Reason>second</Reason>");
    // The second event finds the row by address and mask and overwrites its reason and expiry,
    // instead of adding another.
    ASSERT_EQ(accesslist.row_count(), 1);
    int row = accesslist.first_row_id();
    // The row keeps the brackets as the event had them, while the access list is asked with the
    // bare address.
    EXPECT_EQ(cell(accesslist, row, "adr"), "[2001:db8::2]");
    EXPECT_EQ(cell(accesslist, row, "mask"), "128");
    EXPECT_EQ(cell(accesslist, row, "reason"), "second");
    EXPECT_EQ(cell(accesslist, row, "expires"), "1700000060.500");
    EXPECT_EQ(access_list_allows(string_to_ip("2001:db8::2")), 0);
    EXPECT_EQ(access_list_allows(string_to_ip("2001:db8::3")), 1);
}

TEST_F(black_list_event, state_decides_without_regard_to_case_and_a_missing_state_blacklists)
{
    struct state_case {
        const char* state_element;
        bool recorded;
    } cases[] = {
        {"<State>false</State>", false},
        {"<State>False</State>", false},
        {"<State>no</State>", false},     // anything but "true" in some case
        {"<State>TRUE</State>", true},
        {"<State>true</State>", true},
        {"", true},                       // the default is true
    };
    set(setting_email_list_performance, "admin@localhost");
    for (const state_case& c : cases) {
        // The rows follow each other in less than a minute, so without this reset the mail of a
        // later row would be held back and counted as missing.
        black_list_mail_reset();
        // Each pass uses the same address, so a row left from before would hide that an event
        // recorded nothing.
        accesslist.clear();
        clear_spooled_mails(dir);
        black_list(std::string("<Adr>192.0.2.7</Adr>") + c.state_element + "<Reason>r</Reason>");
        EXPECT_EQ(accesslist.row_count(), c.recorded ? 1 : 0) << c.state_element;
        EXPECT_EQ(mails().size(), c.recorded ? 1u : 0u) << c.state_element;
    }
}

TEST_F(black_list_event, an_adr_that_is_no_ip_address_is_logged_and_records_nothing)
{
    set(setting_email_list_performance, "admin@localhost");
    // A host name, nothing at all, too few and too many parts, letters that are not hexadecimal,
    // and a part above 255.
    const char* not_addresses[] = {"host.example", "", "1.2.3", "1.2.3.4.5", "[zz::1]", "300.1.1.1", "::g"};
    for (const char* adr : not_addresses) {
        black_list(std::string("<Adr>") + adr + "</Adr><State>true</State>");
        EXPECT_EQ(accesslist.row_count(), 0) << adr;
        EXPECT_EQ(count_lines_containing(std::string("BlackListAdr: ") + adr + " is no IP address"), 1) << adr;
    }
    EXPECT_TRUE(mails().empty());
}

// Listings within a minute of a mail wait for the next one, which names them
// all; the minute after it, a listing is mailed at once again.
TEST_F(black_list_event, listings_within_a_minute_share_one_mail)
{
    set(setting_blacklist_attempts, "4");
    set(setting_blacklist_expires, "3600");
    set(setting_email_list_performance, "admin@localhost");
    walltime_pin(1700000000000ull);
    black_list("<Adr>192.0.2.1</Adr><Reason>sip</Reason>");
    ASSERT_EQ(mails().size(), 1u);
    walltime_pin(1700000001000ull);
    black_list("<Adr>192.0.2.2</Adr><Reason>sip</Reason>");
    black_list("<Adr>192.0.2.3</Adr><Reason>sip</Reason>");
    // Reported again while its first listing still waits for a mail: this renews the row but must
    // not name the address twice.
    black_list("<Adr>192.0.2.2</Adr><Reason>sip</Reason>");
    EXPECT_EQ(mails().size(), 1u) << "within the minute nothing more goes out";
    EXPECT_EQ(black_list_unmailed_count(), 2) << "an address reported twice is named once";
    EXPECT_EQ(accesslist.row_count(), 3) << "the rows do not wait";

    // Exactly 60000 milliseconds after the first mail, which is already enough for the held one to
    // go out.
    walltime_pin(1700000060000ull);
    ASSERT_NE(http_thread_queue.first_id(), 0u) << "the timer of the held mail";
    // Runs the waiting timer by hand, since moving the pinned clock does not send the mail by
    // itself.
    http_thread_queue.fire_next();
    std::vector<std::string> m = mails();
    ASSERT_EQ(m.size(), 2u);
    // The held addresses come in the order they were first listed, and 3600 seconds give the 60
    // minutes.
    EXPECT_EQ(m[1], "to=<admin@localhost>\tsubject=2 addresses have been blacklisted\tbody=The IP "
                    "addresses 192.0.2.2, 192.0.2.3 have been blacklisted for 60 minutes because there were 4 "
                    "unsuccessful authentication attempts (sip) from each.");
    EXPECT_EQ(black_list_unmailed_count(), 0);

    // 65 seconds after the shared mail, from which the minute now counts, so this listing needs no
    // timer.
    walltime_pin(1700000125000ull);
    black_list("<Adr>192.0.2.4</Adr><Reason>sip</Reason>");
    m = mails();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NE(m[2].find("subject=Address 192.0.2.4 has been blacklisted"), std::string::npos) << m[2];
}

// A new automatic row beyond the limit replaces the oldest one, in the table
// and in the access list; rows without an expiry (set by hand) stay.
TEST_F(black_list_event, automatic_rows_are_bounded_and_the_oldest_goes_first)
{
    int manual = accesslist.new_row(false);
    accesslist.set(manual, column::adr, "198.51.100.1", false, false);
    accesslist.set(manual, column::mask, "32", false, false);
    accesslist.set(manual, column::type, "false", true, false);
    // Writing the row straight into the table does not go through an event, so the address is made
    // black here as well.
    access_list_set(string_to_ip("198.51.100.1"), 32, 0);
    set(setting_email_list_performance, "admin@localhost");
    // Five passes beyond the limit, one second apart, so that every row has its own age and the
    // five oldest are certain.
    for (int i = 0; i < black_list_automatic_row_limit + 5; i++) {
        walltime_pin(1700000000000ull + 1000 * i);
        black_list("<Adr>10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) +
                   "</Adr><Reason>sip</Reason>");
    }
    // The one extra row is the manual one, which does not count towards the limit.
    EXPECT_EQ(accesslist.row_count(), black_list_automatic_row_limit + 1);
    for (int i = 0; i < 5; i++) {
        std::string adr = "10.0.0." + std::to_string(i + 1);
        // find_row_2 gives 0 when no row matches. The address must also be allowed again, or it
        // would stay blocked with no row to show for it.
        EXPECT_EQ(accesslist.find_row_2(str("adr"), str_of(adr), str("mask"), str("32")), 0) << adr;
        EXPECT_EQ(access_list_allows(string_to_ip(str_of(adr))), 1) << adr;
    }
    EXPECT_NE(accesslist.find_row_2(str("adr"), str("10.0.0.6"), str("mask"), str("32")), 0);
    EXPECT_EQ(access_list_allows(string_to_ip(str("10.0.4.5"))), 0);
    EXPECT_TRUE(accesslist.has_row(manual));
    EXPECT_EQ(access_list_allows(string_to_ip(str("198.51.100.1"))), 0);
    // Only the first listing is mailed at once. The later ones stay held, as this test does not
    // fire their timer.
    EXPECT_EQ(mails().size(), 1u) << "one mail within the minute";
}

}  // namespace black_list_event_test
