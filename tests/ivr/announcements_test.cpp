// Values spoken as prompt lists: numbers (both word orders), times, time
// stamps relative to now, dial strings, press prompts, amounts and telephone
// numbers, with their edge cases as one table.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "ivr/announcements.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/text.h"

namespace announcements_test {

// Wall-clock ms of a UTC date and time.
uint64_t utc_ms(int year, int month, int day, int hour, int minute)
{
    // Zeroing the struct leaves tm_sec at 0, so each result falls on a whole minute; left
    // uninitialised, stray seconds would go into the sum.
    std::tm t = {};
    // std::tm counts years from 1900 and months from 0, while its day of the month starts at 1: 5
    // March 2026 is stored as 126, 2, 5.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // timegm reads the fields as UTC whatever zone the machine is set to; mktime would shift the
    // result by the local offset. The cast comes before the multiplication, so the milliseconds
    // are computed in 64 bits.
    return (uint64_t)timegm(&t) * 1000;
}

// One call, the audio language it runs under and the prompt list it must give. The text is
// compared exactly, so a trailing space counts: say_number(-1000000) expects "$a/bi_minus.wav "
// because the minus goes out with its separator and the number after it adds nothing.
struct spoken_case {
    const char* call;                  // what is said, for the failure message
    // Decides the word order of numbers and is separate from the language some calls take as an
    // argument: say_time("13:45", "de") speaks the 24-hour clock under both settings, yet its
    // minutes are 40, 5 under "en" and 5, and, 40 under "de".
    const char* language_audio;        // the setting while it runs
    // Held as a callable so that the prompt list is built only after the row's language is set; a
    // ready-made value would use the language in force while the table was filled. Some rows
    // capture now, which a plain function pointer could not hold.
    std::function<str()> say;
    const char* expected;
};

class announcements : public ::testing::Test {
protected:
    // The "Europe/Berlin" row needs this table: Berlin is one hour ahead of UTC in early March, so
    // 23:30 on the 4th becomes 00:30 on the 5th, spoken as today, 12, 30, am.
    void SetUp() override { read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length)); }
    // Runs even after a failed check, so a row that set "de" cannot change the word order in a
    // later test of the same process.
    void TearDown() override { set_setting_raw(setting_language_audio, str("en")); }
};

// The number rows mark where the wording changes: 2000 and 2008 use the single recording bi_2000,
// while 2099 is built as 2, 1000, 90, 9; 101 starts with 100 and no leading 1, unlike 1000, which
// is 1, 1000. 999999 is still spoken and 1000000 gives an empty list.
TEST_F(announcements, edge_cases_give_their_prompt_lists)
{
    // A fixed present keeps the rows independent of the day the test runs. Against it 14:30 the
    // same day is today, 08:05 on the 4th is yesterday, and 21 February gets month and day without
    // a year. The rows that cross a year bring their own pair of times.
    const uint64_t now = utc_ms(2026, 3, 5, 16, 0);
    // Telephone numbers are split by length, with space10 between the groups: 7 digits go 3, 4,
    // ten go 3, 3, 4, and eleven starting with 1 go 4, 3, 4. "555-1234" has eight characters and
    // so goes 3, 3, 2. In amounts the fraction 50 is one number but 05 is two digits, and with
    // nothing before or after the dot the dot is left out.
    const spoken_case cases[] = {
        {"say_number 0", "en", [] { return say_number(0); }, "$a/bi_0.wav"},
        {"say_number 20", "en", [] { return say_number(20); }, "$a/bi_20.wav"},
        {"say_number 24", "en", [] { return say_number(24); }, "$a/bi_20.wav $a/bi_4.wav"},
        {"say_number 24 de", "de", [] { return say_number(24); }, "$a/bi_4.wav $a/mb_and.wav $a/bi_20.wav"},
        {"say_number 31 de", "de", [] { return say_number(31); }, "$a/bi_1n.wav $a/mb_and.wav $a/bi_30.wav"},
        {"say_number 21 de", "de", [] { return say_number(21); }, "$a/bi_21.wav"},
        {"say_number 40 de", "de", [] { return say_number(40); }, "$a/bi_40.wav"},
        {"say_number 101", "en", [] { return say_number(101); }, "$a/bi_100.wav $a/bi_1.wav"},
        {"say_number 200", "en", [] { return say_number(200); }, "$a/bi_2.wav $a/bi_100.wav"},
        {"say_number 999", "en", [] { return say_number(999); }, "$a/bi_9.wav $a/bi_100.wav $a/bi_90.wav $a/bi_9.wav"},
        {"say_number 1000", "en", [] { return say_number(1000); }, "$a/bi_1.wav $a/bi_1000.wav"},
        {"say_number 2000", "en", [] { return say_number(2000); }, "$a/bi_2000.wav"},
        {"say_number 2008", "en", [] { return say_number(2008); }, "$a/bi_2000.wav $a/bi_8.wav"},
        {"say_number 2099", "en", [] { return say_number(2099); },
         "$a/bi_2.wav $a/bi_1000.wav $a/bi_90.wav $a/bi_9.wav"},
        {"say_number 21000", "en", [] { return say_number(21000); }, "$a/bi_21.wav $a/bi_1000.wav"},
        {"say_number 999999", "en", [] { return say_number(999999); },
         "$a/bi_9.wav $a/bi_100.wav $a/bi_90.wav $a/bi_9.wav $a/bi_1000.wav "
         "$a/bi_9.wav $a/bi_100.wav $a/bi_90.wav $a/bi_9.wav"},
        {"say_number 1000000", "en", [] { return say_number(1000000); }, ""},
        {"say_number -7", "en", [] { return say_number(-7); }, "$a/bi_minus.wav $a/bi_7.wav"},
        {"say_number -1000000", "en", [] { return say_number(-1000000); }, "$a/bi_minus.wav "},
        // The lowest int32 is negated in 64 bits: minus and an out-of-range magnitude.
        {"say_number lowest", "en", [] { return say_number(-2147483647 - 1); }, "$a/bi_minus.wav "},
        {"say_time 00:05", "en", [] { return say_time("00:05", "en"); },
         "$a/bi_12.wav $a/bi_0.wav $a/bi_5.wav $a/bi_am.wav"},
        {"say_time 12:00", "en", [] { return say_time("12:00", "en"); }, "$a/bi_12.wav $a/bi_oclock.wav $a/bi_pm.wav"},
        {"say_time 13:45:10", "en", [] { return say_time("13:45:10", "en"); },
         "$a/bi_1.wav $a/bi_40.wav $a/bi_5.wav $a/bi_pm.wav"},
        {"say_time de, audio de", "de", [] { return say_time("13:45", "de"); },
         "$a/bi_13.wav $a/bi_oclock.wav $a/bi_5.wav $a/mb_and.wav $a/bi_40.wav"},
        {"say_time de, audio en", "en", [] { return say_time("13:45", "de"); },
         "$a/bi_13.wav $a/bi_oclock.wav $a/bi_40.wav $a/bi_5.wav"},
        {"say_time de 14:00", "en", [] { return say_time("14:00", "de"); }, "$a/bi_14.wav $a/bi_oclock.wav"},
        {"say_timestamp today", "en", [now] { return say_timestamp(utc_ms(2026, 3, 5, 14, 30), now, "en", "GMT"); },
         "$a/bi_today.wav $a/bi_2.wav $a/bi_30.wav $a/bi_pm.wav"},
        {"say_timestamp yesterday", "en",
         [now] { return say_timestamp(utc_ms(2026, 3, 4, 8, 5), now, "en", "GMT"); },
         "$a/bi_yesterday.wav $a/bi_8.wav $a/bi_0.wav $a/bi_5.wav $a/bi_am.wav"},
        {"say_timestamp same year", "en",
         [now] { return say_timestamp(utc_ms(2026, 2, 21, 20, 0), now, "en", "GMT"); },
         "$a/bi_feb.wav $a/bi_21th.wav space10 $a/bi_8.wav $a/bi_oclock.wav $a/bi_pm.wav"},
        {"say_timestamp last year", "en",
         [] { return say_timestamp(utc_ms(2008, 12, 31, 23, 15), utc_ms(2009, 1, 2, 9, 0), "en", "GMT"); },
         "$a/bi_dec.wav $a/bi_31th.wav $a/bi_2000.wav $a/bi_8.wav space10 $a/bi_11.wav $a/bi_15.wav $a/bi_pm.wav"},
        // The day is the zone's: 23:30 UTC on the 4th is already the 5th in Berlin.
        {"say_timestamp in a zone", "en",
         [now] { return say_timestamp(utc_ms(2026, 3, 4, 23, 30), now, "en", "Europe/Berlin"); },
         "$a/bi_today.wav $a/bi_12.wav $a/bi_30.wav $a/bi_am.wav"},
        // On New Year's day the last day of the year before is never "yesterday".
        {"say_timestamp new year", "en",
         [] { return say_timestamp(utc_ms(2008, 12, 31, 23, 15), utc_ms(2009, 1, 1, 9, 0), "en", "GMT"); },
         "$a/bi_dec.wav $a/bi_31th.wav $a/bi_2000.wav $a/bi_8.wav space10 $a/bi_11.wav $a/bi_15.wav $a/bi_pm.wav"},
        {"say_digits *12#", "en", [] { return say_digits("*12#"); },
         "$a/bi_star.wav $a/bi_1.wav $a/bi_2.wav $a/bi_pound.wav"},
        {"say_digits +49-30", "en", [] { return say_digits("+49-30"); },
         "$a/bi_plus.wav $a/bi_4.wav $a/bi_9.wav $a/bi_minus.wav $a/bi_3.wav $a/bi_0.wav"},
        {"say_digits a1b", "en", [] { return say_digits("a1b"); }, "$a/bi_1.wav"},
        {"say_digits empty", "en", [] { return say_digits(""); }, ""},
        {"say_press_keys #", "en", [] { return say_press_keys("#"); }, "$a/bi_press_pound.wav"},
        {"say_press_keys *", "en", [] { return say_press_keys("*"); }, "$a/bi_press_star.wav"},
        {"say_press_keys 5 de", "en", [] { return say_press_keys("5", "de"); }, "audio_de/bi_press_5.wav"},
        {"get_press_prompt 0", "en", [] { return get_press_prompt(0); }, "$a/bi_press_0.wav"},
        {"get_press_prompt 9", "en", [] { return get_press_prompt(9); }, "$a/bi_press_9.wav"},
        {"get_press_prompt 10", "en", [] { return get_press_prompt(10); }, ""},
        {"get_press_prompt -1", "en", [] { return get_press_prompt(-1); }, ""},
        {"say_decimal 12.50", "en", [] { return say_decimal("12.50"); }, "$a/bi_12.wav $a/bi_dot.wav $a/bi_50.wav"},
        // The fraction's leading zeros are spoken: 3.05 is not 3.5.
        {"say_decimal 3.05", "en", [] { return say_decimal("3.05"); },
         "$a/bi_3.wav $a/bi_dot.wav $a/bi_0.wav $a/bi_5.wav"},
        {"say_decimal 3.5", "en", [] { return say_decimal("3.5"); }, "$a/bi_3.wav $a/bi_dot.wav $a/bi_5.wav"},
        {"say_decimal 7", "en", [] { return say_decimal("7"); }, "$a/bi_7.wav"},
        {"say_decimal 7.", "en", [] { return say_decimal("7."); }, "$a/bi_7.wav"},
        {"say_decimal .5", "en", [] { return say_decimal(".5"); }, "$a/bi_5.wav"},
        {"say_decimal -3.5", "en", [] { return say_decimal("-3.5"); },
         "$a/bi_minus.wav $a/bi_3.wav $a/bi_dot.wav $a/bi_5.wav"},
        // A debt below one keeps its minus.
        {"say_decimal -0.15", "en", [] { return say_decimal("-0.15"); },
         "$a/bi_minus.wav $a/bi_0.wav $a/bi_dot.wav $a/bi_15.wav"},
        {"say_phone_number 11 from 1", "en", [] { return say_phone_number("12125551234"); },
         "$a/bi_1.wav $a/bi_2.wav $a/bi_1.wav $a/bi_2.wav space10 $a/bi_5.wav $a/bi_5.wav $a/bi_5.wav space10 "
         "$a/bi_1.wav $a/bi_2.wav $a/bi_3.wav $a/bi_4.wav"},
        {"say_phone_number 7", "en", [] { return say_phone_number("5551234"); },
         "$a/bi_5.wav $a/bi_5.wav $a/bi_5.wav space10 $a/bi_1.wav $a/bi_2.wav $a/bi_3.wav $a/bi_4.wav"},
        {"say_phone_number 10", "en", [] { return say_phone_number("2125551234"); },
         "$a/bi_2.wav $a/bi_1.wav $a/bi_2.wav space10 $a/bi_5.wav $a/bi_5.wav $a/bi_5.wav space10 "
         "$a/bi_1.wav $a/bi_2.wav $a/bi_3.wav $a/bi_4.wav"},
        {"say_phone_number 5", "en", [] { return say_phone_number("12345"); },
         "$a/bi_1.wav $a/bi_2.wav $a/bi_3.wav space10 $a/bi_4.wav $a/bi_5.wav"},
        {"say_phone_number 987", "en", [] { return say_phone_number("987"); }, "$a/bi_9.wav $a/bi_8.wav $a/bi_7.wav"},
        {"say_phone_number empty", "en", [] { return say_phone_number(""); }, ""},
        // Other characters are silent but count toward the groups.
        {"say_phone_number 555-1234", "en", [] { return say_phone_number("555-1234"); },
         "$a/bi_5.wav $a/bi_5.wav $a/bi_5.wav space10 $a/bi_minus.wav $a/bi_1.wav $a/bi_2.wav space10 "
         "$a/bi_3.wav $a/bi_4.wav"},
        {"say_phone_number 555 1234", "en", [] { return say_phone_number("555 1234"); },
         "$a/bi_5.wav $a/bi_5.wav $a/bi_5.wav space10 $a/bi_1.wav $a/bi_2.wav space10 $a/bi_3.wav $a/bi_4.wav"},
    };
    for (const spoken_case& c : cases) {
        // Set for each row, even when unchanged, so a row gives the same result wherever it stands
        // in the table; it has to come before say() runs below.
        set_setting_raw(setting_language_audio, str(c.language_audio));
        EXPECT_EQ(text_of(c.say()), c.expected) << c.call;
    }
}

}  // namespace announcements_test
