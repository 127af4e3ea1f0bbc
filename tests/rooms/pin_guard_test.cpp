// Wrong PINs across calls on the guard's own clock: the delay before each
// attempt (none for three, then 5 s doubling to 5 minutes), the reset by
// ten quiet minutes and by a right PIN, targets counted apart, and the
// system event notice after twenty wrong PINs within an hour, naming the
// target and every caller, once an hour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/email_notice_hooks.h"
#include "rooms/pin_guard.h"
#include "settings/settings_catalogue.h"
#include "tests/common/text.h"

namespace pin_guard_test {

struct notice {
    int setting;
    std::string subject;
    std::string text;
};

std::vector<notice>& notices()
{
    static std::vector<notice> all;
    return all;
}

void record_notice(int setting, const str& subject, const str& text, const str&)
{
    notices().push_back({setting, text_of(subject), text_of(text)});
}

class pin_guard : public ::testing::Test {
protected:
    void SetUp() override
    {
        pin_guard_clear();
        notices().clear();
        email_notices.system_event = record_notice;
    }
    void TearDown() override
    {
        email_notices.system_event = nullptr;
        pin_guard_clear();
    }
};

const int64_t second = 1000;
const int64_t minute = 60 * second;

TEST_F(pin_guard, each_attempt_after_the_third_waits_longer_up_to_five_minutes)
{
    const int64_t expected[] = {0,           0,           0,           5 * second,   10 * second, 20 * second,
                                40 * second, 80 * second, 160 * second, 300 * second, 300 * second};
    int64_t now = 1000 * second;
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++) {
        int64_t wait = pin_guard_attempt("mailbox 200@a", now);
        EXPECT_EQ(wait, expected[i]) << "attempt " << i + 1;
        now += wait;
        pin_guard_wrong("mailbox 200@a", "sip:x@y", now);
        now += second;
    }
}

TEST_F(pin_guard, the_count_is_per_target_and_a_right_pin_starts_it_again)
{
    int64_t now = 50 * minute;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(pin_guard_attempt("mailbox 200@a", now), 0);
        pin_guard_wrong("mailbox 200@a", "sip:x@y", now);
    }
    // Other targets, the same number in another domain among them, are free.
    EXPECT_EQ(pin_guard_attempt("mailbox 200@b", now), 0);
    EXPECT_EQ(pin_guard_attempt("room 300@a", now), 0);
    EXPECT_EQ(pin_guard_attempt("mailbox 200@a", now), 5 * second);
    pin_guard_right("mailbox 200@a");
    EXPECT_EQ(pin_guard_attempt("mailbox 200@a", now), 0);
}

TEST_F(pin_guard, calls_trying_at_once_wait_longer_each)
{
    const int64_t expected[] = {0, 0, 0, 5 * second, 10 * second, 20 * second};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++)
        EXPECT_EQ(pin_guard_attempt("room 300@a", 7 * minute), expected[i]) << "call " << i + 1;
}

TEST_F(pin_guard, ten_quiet_minutes_start_the_count_again)
{
    const struct {
        int64_t gap;        // between the three wrong attempts and the fourth
        int64_t wait;
    } cases[] = {{9 * minute, 5 * second}, {10 * minute, 5 * second}, {10 * minute + 1, 0}};
    for (const auto& c : cases) {
        pin_guard_clear();
        int64_t now = 100 * minute;
        for (int i = 0; i < 3; i++) {
            pin_guard_attempt("room 300@a", now);
            pin_guard_wrong("room 300@a", "sip:x@y", now);
        }
        EXPECT_EQ(pin_guard_attempt("room 300@a", now + c.gap), c.wait) << c.gap;
    }
}

TEST_F(pin_guard, twenty_wrong_pins_within_an_hour_make_one_notice_naming_the_callers)
{
    int64_t now = 500 * minute;
    for (int i = 0; i < 19; i++) {
        now += pin_guard_attempt("mailbox 200@a", now);
        pin_guard_wrong("mailbox 200@a", i % 2 ? "<sip:1@far>" : "<sip:2@near>", now);
    }
    EXPECT_TRUE(notices().empty());
    // Wrong PINs an hour old no longer count.
    int64_t later = now + 61 * minute;
    pin_guard_wrong("mailbox 200@a", "<sip:3@late>", later);
    EXPECT_TRUE(notices().empty());

    pin_guard_clear();
    now = 1000 * minute;
    for (int i = 0; i < 20; i++)
        pin_guard_wrong("mailbox 200@a", i % 2 ? "<sip:1@far>" : "<sip:2@near>", now + i * second);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].setting, (int)setting_email_blacklist_ip);
    EXPECT_NE(notices()[0].subject.find("mailbox 200@a"), std::string::npos) << notices()[0].subject;
    for (const char* part : {"20 wrong PINs", "mailbox 200@a", "<sip:1@far>", "<sip:2@near>"})
        EXPECT_NE(notices()[0].text.find(part), std::string::npos) << part << "\n" << notices()[0].text;
    // Twenty more within the hour: no second notice; after the hour one more.
    for (int i = 0; i < 20; i++)
        pin_guard_wrong("mailbox 200@a", "<sip:1@far>", now + 30 * minute + i * second);
    EXPECT_EQ(notices().size(), 1u);
    for (int i = 0; i < 20; i++)
        pin_guard_wrong("mailbox 200@a", "<sip:4@other>", now + 62 * minute + i * second);
    ASSERT_EQ(notices().size(), 2u);
    EXPECT_NE(notices()[1].text.find("<sip:4@other>"), std::string::npos) << notices()[1].text;
}

}  // namespace pin_guard_test
