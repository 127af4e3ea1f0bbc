// Every zone of the built-in timezones.xml against independent oracles:
// python3's zoneinfo (one second either side of every change from this year to
// 2037, random hours, and local times in the skipped and repeated hours read
// with fold=1) and date(1) with TZ set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "accounts/timezones.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

namespace timezone_oracle_test {

int this_year()
{
    time_t now = time(nullptr);
    tm t;
    gmtime_r(&now, &t);
    return t.tm_year + 1900;
}

std::vector<std::string> builtin_zone_names()
{
    timezone_fixture::load_builtin_zones();
    std::vector<std::string> names;
    for (const auto& zone : timezone_map)
        names.push_back(text_of(zone.first));
    return names;
}

std::string oracle_script()
{
    return std::string(PBX_SOURCE_DIR) + "/tests/accounts/oracles/zoneinfo_oracle.py";
}

std::string local_text(uint32_t t, const std::string& zone)
{
    int offset, year, weekday, month, day, hour, minute, second;
    get_local_time(t, str_of(zone), offset, year, weekday, month, day, hour, minute, second);
    char out[96];
    snprintf(out, sizeof out, "%d %d %d %d %d %d %d %d", offset, year, month, day, hour, minute, second, weekday);
    return out;
}

// Runs the oracle over every built-in zone and compares each line it prints
// as it comes; samples: a count of random hours, or "hourly".
void compare_with_zoneinfo(const std::string& samples, int min_checks)
{
    std::vector<std::string> names = builtin_zone_names();
    // The generator leaves out a few zones whose rule the format cannot hold.
    ASSERT_GT(names.size(), 250u);
    scratch_directory dir("pbx-tz-oracle");
    {
        std::ofstream list(dir.file("zones.txt"));
        for (const std::string& n : names)
            list << n << "\n";
    }
    std::string seed = std::to_string(time(nullptr) % 100000);
    std::string command = "python3 '" + oracle_script() + "' '" + dir.file("zones.txt") + "' " +
                          std::to_string(this_year()) + " 2037 " + samples + " " + seed;
    FILE* oracle = popen(command.c_str(), "r");
    ASSERT_NE(oracle, nullptr);
    char buffer[512];
    int checked = 0, wrong = 0;
    while (fgets(buffer, sizeof buffer, oracle)) {
        std::string line(buffer, strcspn(buffer, "\n"));
        std::istringstream words(line);
        std::string kind, zone;
        words >> kind >> zone;
        std::string got, want;
        if (kind == "U") {
            uint32_t t;
            words >> t;
            std::getline(words, want);
            want = want.substr(1);
            got = local_text(t, zone);
        } else if (kind == "L") {
            int y, mo, d, h, mi, s;
            words >> y >> mo >> d >> h >> mi >> s >> want;
            got = std::to_string(local_to_utc(str_of(zone), y, mo, d, h, mi, s));
        } else {
            continue;
        }
        checked++;
        if (got != want && ++wrong <= 20)
            ADD_FAILURE() << line << " (seed " << seed << "): got " << got;
    }
    EXPECT_EQ(pclose(oracle), 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, min_checks);
}

TEST(timezone_oracle, every_builtin_zone_agrees_with_zoneinfo)
{
    compare_with_zoneinfo("60", 250 * 100);
}

// Every hour from this year to 2037 in every zone: a long run, outside
// scripts/test (--gtest_also_run_disabled_tests).
TEST(timezone_oracle, DISABLED_hourly_sweep_of_every_builtin_zone)
{
    compare_with_zoneinfo("hourly", 250 * 8760);
}

// date(1) reads the host's TZif files itself: a second oracle for a few zones
// of each kind, at random times from this year to 2037.
TEST(timezone_oracle, spot_checks_with_date)
{
    builtin_zone_names();
    const char* zones[] = {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Europe/Dublin",
                           "Africa/Cairo", "America/Santiago", "Asia/Kolkata", "Pacific/Chatham",
                           "America/St_Johns", "Australia/Lord_Howe"};
    scratch_directory dir("pbx-tz-date");
    unsigned seed = (unsigned)time(nullptr);
    srand(seed);
    uint32_t first = timezone_fixture::utc_seconds(this_year(), 1, 1, 0, 0, 0);
    uint32_t last = timezone_fixture::utc_seconds(2037, 12, 31, 0, 0, 0);
    for (const char* zone : zones) {
        if (!timezone_map.count(zone))
            continue;
        std::vector<uint32_t> times;
        std::string input;
        for (int i = 0; i < 50; i++) {
            times.push_back(first + (uint32_t)((unsigned)rand() % (last - first)));
            input += "@" + std::to_string(times.back()) + "\n";
        }
        std::ofstream(dir.file("times.txt")) << input;
        std::istringstream out(command_output(std::string("LC_ALL=C TZ='") + zone + "' date -f '" +
                                              dir.file("times.txt") + "' '+%z %Y %m %d %H %M %S %w'"));
        for (uint32_t t : times) {
            std::string z;
            int y, mo, d, h, mi, s, w;
            out >> z >> y >> mo >> d >> h >> mi >> s >> w;
            int offset = (z[0] == '-' ? -1 : 1) * (std::stoi(z.substr(1, 2)) * 3600 + std::stoi(z.substr(3, 2)) * 60);
            char want[96];
            snprintf(want, sizeof want, "%d %d %d %d %d %d %d %d", offset, y, mo, d, h, mi, s, w);
            EXPECT_EQ(local_text(t, zone), want) << zone << " @" << t << " (seed " << seed << ")";
        }
    }
}

}
