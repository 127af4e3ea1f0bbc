// Rates imported here are row files that the daemon loads at its late table
// load, and that xmllint reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "accounts/rates.h"
#include "db/column_names.h"
#include "tests/accounts/rates_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"

namespace rates_daemon_load_test {

// The schema helpers, for a working directory that is the daemon's.
struct fresh_tables : schema_test {
    using schema_test::reset_all_tables;
    using schema_test::start_up;
};

using rates_daemon_load = daemon_test;

TEST_F(rates_daemon_load, imported_rates_load_at_the_next_start)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    fresh_tables::reset_all_tables();
    fresh_tables::start_up();
    int trunk = trunks.new_row(false);
    trunks.set(trunk, column::name, "Provider", true, false);
    std::string csv = "#Currency: EUR\r\nskipped,abc,1\r\n";
    for (int i = 0; i < 120; i++)
        csv += "Zone " + std::to_string(i) + "," + std::to_string(4900 + i) + ",0." + std::to_string(i % 10) + ",60\r\n";
    csv += "skipped too,4930,free\r\n";
    int added = import_rates_csv(trunk, str(csv.data(), (int)csv.size()));
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(added, 120);
    EXPECT_EQ(command_output("cd " + dir + " && xmllint --noout rates/*.xml trunks/*.xml 2>&1; echo $?"), "0\n");

    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_log("Table rates: Finished reading 120 rows", 60)) << log_text();
}

}  // namespace rates_daemon_load_test
