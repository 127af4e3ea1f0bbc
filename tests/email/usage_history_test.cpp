// The call and registration histories under a fixed clock: the nearest
// six-minute slot of local time, the maxima of a slot, a slot reached again a
// day later, the last minutes of the day, the peaks in email templates, and
// the way in from the registrar's hook table.
#include <gtest/gtest.h>

#include <string>

#include "accounts/timezones.h"
#include "email/email_template.h"
#include "email/usage_history.h"
#include "registrar/usage_history_hooks.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace usage_history_test_file {

// Feeds the usage histories with made-up times and checks which of the 240 slots of a day each
// value lands in and which peak comes out. Times are built from this midnight by at(), so the
// expected slot can be worked out from hour and minute alone. Values go in directly through
// set_max, through the recorders, or through the registrar's hook table, and come out of the slot
// arrays, the peak functions or an email template. The histories, the time zone setting and the
// hook table are global, so tests put them back.
const uint64_t day_start = 1797292800;   // 2026-12-15 00:00 UTC

// walltime counts milliseconds, hence the factor 1000 after the sum in seconds. The parts are
// widened to 64 bits before they are multiplied.
walltime at(int day, int hour, int minute)
{
    return walltime((day_start + (uint64_t)day * 86400 + (uint64_t)hour * 3600 + (uint64_t)minute * 60) * 1000);
}

class usage_history : public email_dir_test {
protected:
    // The zone table gets one entry, two hours east, for the test that selects it; the setting
    // itself is cleared so that the others work with UTC hours.
    void SetUp() override
    {
        email_dir_test::SetUp();
        read_timezones("<timezones><zone name=\"Plus2\"><gmt_offset>7200</gmt_offset></zone></timezones>");
        set_setting_raw(setting_timezone, str());
        clear_usage_histories();
    }

    void TearDown() override
    {
        clear_usage_histories();
        set_setting_raw(setting_timezone, str());
        email_dir_test::TearDown();
    }
};

TEST_F(usage_history, times_go_to_the_nearest_slot)
{
    // The slots follow (minutes + 3) / 6 in whole numbers: 0:02 gives 0, 0:03 gives 1 and 10:04
    // gives 607 / 6 = 101. From 23:57 on this would be 240, one past the end, and is held at 239.
    struct row {
        int hour, minute;
        int slot;
    } rows[] = {
        {0, 0, 0}, {0, 2, 0}, {0, 3, 1}, {10, 0, 100}, {10, 2, 100}, {10, 4, 101},
        {23, 53, 239}, {23, 56, 239}, {23, 57, 239}, {23, 58, 239}, {23, 59, 239},
    };
    for (const row& r : rows)
        EXPECT_EQ(usage_slot_of(at(0, r.hour, r.minute)), r.slot) << r.hour << ":" << r.minute;
    // The system's zone, two hours east: 08:00 UTC is 10:00 there.
    set_setting_raw(setting_timezone, "Plus2");
    EXPECT_EQ(usage_slot_of(at(0, 8, 0)), 100);
    // 22:30 UTC is half past midnight in that zone, so the minutes start again from 0 with the
    // local day.
    EXPECT_EQ(usage_minutes_of_day(at(0, 22, 30)), 30);
}

TEST_F(usage_history, a_slot_keeps_the_maxima_of_its_six_minutes)
{
    trunk_usage u;
    // Both times fall in slot 100, and the two series keep their maxima separately: 5 from the
    // first call, 11 from the second. get_max then takes the larger of the two.
    u.set_max(5, 9, at(0, 10, 0));
    u.set_max(3, 11, at(0, 10, 2));
    EXPECT_EQ(u.first[100], 5);
    EXPECT_EQ(u.second[100], 11);
    EXPECT_EQ(u.last_slot, 100);
    EXPECT_EQ(u.get_max(), 11);
}

TEST_F(usage_history, a_slot_reached_again_a_day_later_starts_afresh)
{
    trunk_usage u;
    u.set_max(9, 9, at(0, 10, 4));
    // This call moves on to slot 100, so the next one enters slot 101 anew. There 3 and 4 must
    // replace yesterday's 9s, although they are smaller.
    u.set_max(5, 5, at(1, 10, 0));
    u.set_max(3, 4, at(1, 10, 4));
    EXPECT_EQ(u.first[101], 3);
    EXPECT_EQ(u.second[101], 4);
    EXPECT_EQ(u.first[100], 5);
    EXPECT_EQ(u.last_slot, 101);
}

TEST_F(usage_history, the_last_minutes_of_the_day_count_to_the_last_slot)
{
    trunk_usage u;
    u.set_max(2, 3, at(0, 23, 58));
    EXPECT_EQ(u.first[239], 2);
    EXPECT_EQ(u.second[239], 3);
    EXPECT_EQ(u.last_slot, 239);
    // 23:58 must not wrap round to slot 0, which belongs to the start of the day.
    EXPECT_EQ(u.first[0], 0);
}

TEST_F(usage_history, histories_never_recorded_have_the_peak_zero)
{
    trunk_usage u;
    EXPECT_EQ(u.get_max(), 0);
    EXPECT_EQ(max_calls_of("never"), 0);
    // Asking for the peak of an unknown name creates an empty history under that name.
    EXPECT_EQ(call_usages.count("never"), 1u);
    EXPECT_EQ(max_registrations_today(), 0);
    // Negative counts do not pull the peak below 0.
    u.set_max(-4, -2, at(0, 1, 0));
    EXPECT_EQ(u.get_max(), 0);
}

TEST_F(usage_history, recorders_fill_their_histories_and_templates_show_the_peaks)
{
    walltime_pin(at(0, 10, 0).ms);
    record_call_usage(str(), at(0, 10, 0), 4, 7);
    record_call_usage("trunk", at(0, 10, 0), 2, 2);
    record_registration_usage(at(0, 10, 0), 6, 5);
    walltime_pin(0);
    EXPECT_EQ(call_usages[str()].first[100], 4);
    EXPECT_EQ(call_usages[str()].second[100], 7);
    // The recorder takes its two counts in the opposite order to the arrays: 6, given first, lands
    // in second, and 5 in first.
    EXPECT_EQ(registration_usage.first[100], 5);
    EXPECT_EQ(registration_usage.second[100], 6);
    email_template_vars vars;
    // Without a name max_calls reads the history kept under the empty name, max(4, 7) = 7;
    // max_registrations gives max(5, 6) = 6.
    EXPECT_EQ(text(expand_email_template("[{ssi max_calls}][{ssi max_calls trunk}][{ssi max_registrations}]", vars,
                                         "email_performance.htm")),
              "[7][2][6]");
}

TEST_F(usage_history, the_registrar_and_the_call_model_record_through_the_hooks)
{
    // The table is restored by the last line of the test, so the checks between are EXPECT: a
    // failing ASSERT would return early and leave the changed table to later tests.
    usage_history_hooks saved = usage_history_calls;
    // Null entries must make both note functions do nothing, so callers need not know whether a
    // recorder is installed.
    usage_history_calls = {nullptr, nullptr};
    note_call_usage(str(), at(0, 12, 0), 3, 6);
    note_registration_usage(at(0, 12, 0), 4, 2);
    EXPECT_EQ(max_calls_of(str()), 0) << "nothing recorded while the table is empty";
    EXPECT_EQ(max_registrations_today(), 0);
    usage_history_calls = usage_history_entries();
    note_call_usage(str(), at(0, 12, 0), 3, 6);
    note_registration_usage(at(0, 12, 0), 4, 2);
    EXPECT_EQ(call_usages[str()].second[120], 6);
    EXPECT_EQ(registration_usage.first[120], 2);
    EXPECT_EQ(registration_usage.second[120], 4);
    usage_history_calls = saved;
}

}  // namespace usage_history_test_file
