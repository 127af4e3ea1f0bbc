// The 3-second load sampler driven by hand with a stub load source under a
// pinned clock: the maximum and rounded average of each six-minute slot, the
// realignment with the clock at noon, and the performance report with the
// four day graphs queued exactly once at the wrap of the day, unless
// switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "email/load_sampler.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/email_record.h"
#include "tests/email/email_test_dir.h"

namespace load_sampler_test_file {

const uint64_t day_start = 1797292800;   // 2026-12-15 00:00 UTC

uint64_t ms_at(int hour, int minute)
{
    return (day_start + (uint64_t)hour * 3600 + (uint64_t)minute * 60) * 1000;
}

int stub_samples = 0;   // samples taken from the stub

// 0, 1, 0, 1, ...
int alternating_load()
{
    return stub_samples++ % 2;
}

int busy_load()
{
    stub_samples++;
    return 37;
}

class load_sampler : public email_dir_test {
protected:
    void SetUp() override
    {
        email_dir_test::SetUp();
        read_timezones(str());
        set_setting_raw(setting_timezone, str());
        set_setting_raw(setting_email_cpu_report, "true");
        set_setting_raw(setting_email_list_performance, "admin@x.test");
        set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
        load_pages_once();
        stub_samples = 0;
    }

    void TearDown() override
    {
        load_timer.cancel();
        walltime_pin(0);
        set_setting_raw(setting_email_list_performance, str());
        set_setting_raw(setting_email_from, str());
        email_dir_test::TearDown();
    }

    static void start_at(int hour, int minute, int (*source)())
    {
        walltime_pin(ms_at(hour, minute));
        init_usage_graphs(source);
    }

    static void samples(int n)
    {
        for (int i = 0; i < n; i++)
            sample_load();
    }

    // The performance reports queued so far.
    int reports() const { return (int)spooled_mails(dir).size(); }

    // The first report's recipient, type and number of BMP parts.
    std::string first_report() const
    {
        std::vector<spooled_mail> mails = spooled_mails(dir);
        if (mails.empty())
            return "";
        int images = 0;
        for (size_t at = mails[0].body.find("Content-Type: image/bmp"); at != std::string::npos;
             at = mails[0].body.find("Content-Type: image/bmp", at + 1))
            images++;
        return mails[0].to + " " + mails[0].content_type.substr(0, mails[0].content_type.find(';')) + " " +
               std::to_string(images);
    }
};

TEST_F(load_sampler, a_slot_stores_the_maximum_and_the_rounded_average)
{
    start_at(10, 0, alternating_load);
    EXPECT_EQ(load_slot, 100);
    samples(119);
    EXPECT_EQ(load_slot, 100);
    EXPECT_EQ(load_sample_index, 119);
    samples(1);
    EXPECT_EQ(load_max[100], 1);
    EXPECT_EQ(load_avg[100], 1) << "(60 + 60) / 120";
    EXPECT_EQ(load_slot, 101);
    EXPECT_EQ(load_sample_index, 0);
    EXPECT_EQ(current_load.load(), 1);
    EXPECT_TRUE(load_timer.queue != nullptr);
}

TEST_F(load_sampler, start_clears_the_history_and_takes_the_slot_of_the_clock)
{
    load_max[5] = 9;
    load_avg[5] = 4;
    load_samples[3] = 8;
    start_at(0, 35, busy_load);
    EXPECT_EQ(load_slot, 5) << "35 / 6, not the nearest slot";
    EXPECT_EQ(load_max[5], 0);
    EXPECT_EQ(load_avg[5], 0);
    EXPECT_EQ(load_samples[3], 0);
    EXPECT_EQ(stub_samples, 0);
    EXPECT_TRUE(load_timer.queue != nullptr);
}

TEST_F(load_sampler, a_day_realigns_at_noon_and_reports_once_at_the_wrap)
{
    start_at(6, 0, busy_load);
    ASSERT_EQ(load_slot, 60);
    // The timer ran slow: when slot 120 begins, the clock says 12:30.
    walltime_pin(ms_at(12, 30));
    samples(60 * 120 - 1);
    EXPECT_EQ(load_slot, 119);
    samples(1);
    EXPECT_EQ(load_slot, 125);
    EXPECT_EQ(load_max[119], 37);
    EXPECT_EQ(load_max[120], 0) << "skipped by the realignment";
    samples((240 - 125) * 120 - 1);
    EXPECT_EQ(load_slot, 239);
    EXPECT_EQ(reports(), 0);
    samples(1);
    EXPECT_EQ(load_slot, 0);
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(first_report(), "<admin@x.test> multipart/related 4");
    // The next day: realigned again at noon, one more report at its end.
    samples(120 * 120);
    EXPECT_EQ(load_slot, 125) << "the clock still says 12:30";
    samples((240 - 125) * 120 - 1);
    EXPECT_EQ(reports(), 1);
    samples(1);
    EXPECT_EQ(reports(), 2);
}

TEST_F(load_sampler, the_report_goes_only_when_switched_on_and_addressed)
{
    struct row {
        const char* cpu_report;
        const char* list;
        int reports;
    } rows[] = {
        {"true", "admin@x.test", 1},  {"false", "admin@x.test", 0}, {"False", "admin@x.test", 1},
        {"", "admin@x.test", 1},      {"true", "", 0},              {"false", "", 0},
    };
    for (const row& r : rows) {
        set_setting_raw(setting_email_cpu_report, r.cpu_report);
        set_setting_raw(setting_email_list_performance, r.list);
        clear_spooled_mails(dir);
        start_at(23, 54, busy_load);
        ASSERT_EQ(load_slot, 239);
        samples(119);
        EXPECT_EQ(reports(), 0);
        samples(1);
        EXPECT_EQ(load_slot, 0);
        EXPECT_EQ(reports(), r.reports) << "email_cpu_report '" << r.cpu_report << "', list '" << r.list << "'";
    }
}

}  // namespace load_sampler_test_file
