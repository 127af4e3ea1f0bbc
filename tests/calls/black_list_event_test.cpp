// BlackListAdr from the core: the mail to the administrators with the
// minutes rounded from blacklist_expires, one `accesslist` row per address
// and prefix length renewed by a second event, the address black in the
// network layer's access list, and the events that record nothing.
#include <gtest/gtest.h>

#include "calls/sns_bus.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/time.h"
#include "tests/calls/system_events_fixture.h"

namespace black_list_event_test {

class black_list_event : public system_events_test {
protected:
    void TearDown() override
    {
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
    for (const minutes_case& c : cases) {
        remove((dir + "/email-standin.txt").c_str());
        set(setting_blacklist_expires, c.expires);
        black_list("<Adr>127.0.0.9</Adr><State>true</State><Reason>bad password</Reason>");
        std::vector<std::string> m = mails();
        ASSERT_EQ(m.size(), 1u) << c.expires;
        EXPECT_EQ(m[0], std::string("setting=48\tto=admin@localhost\tsubject=Address 127.0.0.9 has been blacklisted"
                                    "\tbody=The IP address 127.0.0.9 has been blacklisted for ") +
                            c.minutes +
                            " minutes because there were 4 unsuccessful authentication attempts (bad password).")
            << c.expires;
    }
    EXPECT_EQ(count_lines_containing("The IP address 127.0.0.9 has been blacklisted for "), 3);
}

TEST_F(black_list_event, an_ipv4_address_gets_one_row_with_mask_32_and_is_black_in_the_access_list)
{
    walltime_pin(1700000000123ull);
    ASSERT_EQ(access_list_allows(string_to_ip("127.0.0.9")), 1);
    black_list("<Adr>127.0.0.9</Adr><State>true</State><Reason>bad password</Reason>");
    ASSERT_EQ(accesslist.row_count(), 1);
    int row = accesslist.first_row_id();
    EXPECT_EQ(cell(accesslist, row, "adr"), "127.0.0.9");
    EXPECT_EQ(cell(accesslist, row, "mask"), "32");
    EXPECT_EQ(cell(accesslist, row, "type"), "false");
    EXPECT_EQ(cell(accesslist, row, "reason"), "bad password");
    EXPECT_EQ(cell(accesslist, row, "expires"), "1700000000.123");
    EXPECT_EQ(access_list_allows(string_to_ip("127.0.0.9")), 0);
    EXPECT_EQ(access_list_allows(string_to_ip("127.0.0.8")), 1);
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
    ASSERT_EQ(accesslist.row_count(), 1);
    int row = accesslist.first_row_id();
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
    for (const state_case& c : cases) {
        accesslist.clear();
        remove((dir + "/email-standin.txt").c_str());
        black_list(std::string("<Adr>192.0.2.7</Adr>") + c.state_element + "<Reason>r</Reason>");
        EXPECT_EQ(accesslist.row_count(), c.recorded ? 1 : 0) << c.state_element;
        EXPECT_EQ(mails().size(), c.recorded ? 1u : 0u) << c.state_element;
    }
}

TEST_F(black_list_event, an_adr_that_is_no_ip_address_is_logged_and_records_nothing)
{
    const char* not_addresses[] = {"host.example", "", "1.2.3", "1.2.3.4.5", "[zz::1]", "300.1.1.1", "::g"};
    for (const char* adr : not_addresses) {
        black_list(std::string("<Adr>") + adr + "</Adr><State>true</State>");
        EXPECT_EQ(accesslist.row_count(), 0) << adr;
        EXPECT_EQ(count_lines_containing(std::string("BlackListAdr: ") + adr + " is no IP address"), 1) << adr;
    }
    EXPECT_TRUE(mails().empty());
}

}  // namespace black_list_event_test
