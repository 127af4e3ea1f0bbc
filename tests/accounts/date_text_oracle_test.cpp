// The date texts against date(1) (LC_ALL=C) for random times, and the fixed
// cases: time 0, the example day, the year's end in a DST zone, names out of
// range and a process without zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "accounts/date_texts.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"

namespace date_text_oracle_test {

// date -f on the times, one output line per time.
std::vector<std::string> date_lines(const std::vector<uint32_t>& times, const std::string& env,
                                    const std::string& format)
{
    // The times go through a file so that a single date process converts them all; the directory
    // has to exist until the command has run.
    scratch_directory dir("pbx-date");
    std::string input;
    // date reads "@" followed by a number as seconds since 1970 in UTC, whatever zone is set for
    // the output.
    for (uint32_t t : times)
        input += "@" + std::to_string(t) + "\n";
    std::ofstream(dir.file("times.txt")) << input;
    // LC_ALL=C gives the English day and month names, and env carries the TZ setting for this one
    // command.
    std::istringstream out(command_output("LC_ALL=C " + env + " date -f '" + dir.file("times.txt") + "' '" +
                                          format + "'"));
    std::vector<std::string> lines;
    std::string line;
    // A failing date yields fewer lines than times; callers compare the sizes before they index
    // the result.
    while (std::getline(out, line))
        lines.push_back(line);
    return lines;
}

// Returns both limits and 200 draws from first up to, but not including, last. Requires first <
// last, as the difference is the divisor.
std::vector<uint32_t> random_times(unsigned seed, uint32_t first, uint32_t last)
{
    // The sequence depends on the seed alone, so the seed printed with a failure brings the same
    // draws back.
    srand(seed);
    std::vector<uint32_t> out = {first, last};
    // Two rand() results are combined in 64 bits, since a single one need not cover a 32-bit
    // range.
    for (int i = 0; i < 200; i++)
        out.push_back(first + (uint32_t)(((uint64_t)rand() * 65536u + (unsigned)rand()) % (last - first)));
    return out;
}

TEST(date_text_oracle, utc_forms_equal_date)
{
    timezone_fixture::load_builtin_zones();
    unsigned seed = (unsigned)time(nullptr);
    // The upper limit is the largest 32-bit unsigned value, so times beyond the signed limit of
    // 2038 are covered too. Time 0 is added by hand because the range starts at 1.
    std::vector<uint32_t> times = random_times(seed, 1, 4294967295u);
    times.push_back(0);
    struct {
        str (*form)(uint32_t);
        // "%-d" prints the day without a leading zero and "%d" with one, which is where the email
        // form differs: "05 Mar" against "5 Mar".
        const char* format;
    } forms[] = {
        {format_rfc1123_date, "+%a, %-d %b %Y %H:%M:%S GMT"},
        {format_email_date, "+%a, %d %b %Y %H:%M:%S -0000"},
        {format_gmt_date, "+%b, %-d %Y %H:%M:%S GMT"},
    };
    for (const auto& f : forms) {
        std::vector<std::string> want = date_lines(times, "TZ=UTC", f.format);
        ASSERT_EQ(want.size(), times.size()) << f.format;
        for (size_t i = 0; i < times.size(); i++)
            EXPECT_EQ(text_of(f.form(times[i])), want[i]) << f.format << " @" << times[i] << " seed " << seed;
    }
}

TEST(date_text_oracle, local_form_equals_date_in_the_zone)
{
    timezone_fixture::load_builtin_zones();
    unsigned seed = (unsigned)time(nullptr);
    time_t now = time(nullptr);
    // The range ends before signed 32-bit time runs out in January 2038. It starts at the present,
    // so repeating a failure needs that time as well as the seed.
    std::vector<uint32_t> times = random_times(seed, (uint32_t)now, timezone_fixture::utc_seconds(2037, 12, 1, 0, 0, 0));
    for (const char* zone : {"Europe/Berlin", "America/Sao_Paulo", "Australia/Adelaide", "America/Chicago", "GMT"}) {
        std::vector<std::string> want = date_lines(times, std::string("TZ=") + zone, "+%Y %m %d %H:%M:%S %w %z");
        ASSERT_EQ(want.size(), times.size()) << zone;
        for (size_t i = 0; i < times.size(); i++) {
            std::string w = want[i];
            // The line ends in weekday digit, space and a five-character offset such as "+0100";
            // hence the digit stands seven from the end.
            std::string z = w.substr(w.size() - 5);
            // date counts Sunday as 0, the tested text counts it as 1.
            int weekday = w[w.size() - 7] - '0' + 1;
            // The sign applies to hours and minutes together: "-0330" is -(3*3600 + 30*60) =
            // -12600 seconds.
            int offset = (z[0] == '-' ? -1 : 1) * (std::stoi(z.substr(1, 2)) * 3600 + std::stoi(z.substr(3, 2)) * 60);
            // No tested zone has an offset of -1 second, so a call that leaves the argument
            // untouched is noticed.
            int got_offset = -1;
            EXPECT_EQ(text_of(format_local_time_parts(times[i], zone, got_offset)),
                      w.substr(0, w.size() - 7) + std::to_string(weekday))
                << zone << " @" << times[i] << " seed " << seed;
            EXPECT_EQ(got_offset, offset) << zone << " @" << times[i];
        }
    }
}

TEST(date_text_oracle, fixed_cases)
{
    timezone_fixture::load_fixture_zones();
    EXPECT_EQ(text_of(format_rfc1123_date(0)), "Thu, 1 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(text_of(format_email_date(0)), "Thu, 01 Jan 1970 00:00:00 -0000");
    EXPECT_EQ(text_of(format_gmt_date(0)), "Jan, 1 1970 00:00:00 GMT");
    uint32_t example = timezone_fixture::utc_seconds(2024, 3, 5, 14, 3, 9);
    EXPECT_EQ(text_of(format_email_date(example)), "Tue, 05 Mar 2024 14:03:09 -0000");
    EXPECT_EQ(text_of(format_gmt_date(example)), "Mar, 5 2024 14:03:09 GMT");
    EXPECT_EQ(text_of(format_rfc1123_date(example)), "Tue, 5 Mar 2024 14:03:09 GMT");
    // 5 March 2024 is a Tuesday, day 3 when Sunday is 1.
    EXPECT_EQ(text_of(format_local_date_time(example, "GMT")), "2024 03 05 14:03:09 3");
    int offset = 0;
    // The offset of two hours carries 22:30 over midnight into the next year, so day, month, year
    // and weekday all change.
    EXPECT_EQ(text_of(format_local_time_parts(timezone_fixture::utc_seconds(2024, 12, 31, 22, 30, 0), "South", offset)),
              "2025 01 01 00:30:00 4");
    EXPECT_EQ(offset, 7200);
}

TEST(date_text_oracle, names_out_of_range_and_no_zones)
{
    // Month numbers outside 1 to 12 give "Dec" and weekday numbers outside 1 to 7 give "Sun"; no
    // index may leave the name tables.
    EXPECT_STREQ(month_name(0), "Dec");
    EXPECT_STREQ(month_name(13), "Dec");
    EXPECT_STREQ(month_name(12), "Dec");
    EXPECT_STREQ(month_name(1), "Jan");
    EXPECT_STREQ(weekday_name(0), "Sun");
    EXPECT_STREQ(weekday_name(8), "Sun");
    EXPECT_STREQ(weekday_name(7), "Sat");
    // With no zones at all, not even "GMT", the date fields come out as zero, and month 0 prints
    // as "Dec".
    timezone_map.clear();
    EXPECT_EQ(text_of(format_rfc1123_date(86400 * 400)), "Sun, 0 Dec 0 00:00:00 GMT");
    EXPECT_EQ(text_of(format_local_date_time(86400 * 400, "EU")), "0 00 00 00:00:00 1");
    // The zone map is shared by the whole process, so it is filled again for tests that run later.
    timezone_fixture::load_fixture_zones();
}

}
