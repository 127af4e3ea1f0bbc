// scripts/bench_summary.py over a fixture RESULTS.md: a section whose goal is
// met, one whose goals are missed (one after a change of unit) or met, two on
// one row, one without a goal and a detail table that is not read; the
// summary it writes, and a second run that leaves the file as it is.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

namespace bench_summary_test {

std::string source(const std::string& name)
{
    return std::string(PBX_SOURCE_DIR) + "/" + name;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script's exit status after rewriting file in place.
int run_summary(const std::string& file)
{
    std::string command = "python3 '" + source("scripts/bench_summary.py") + "' '" + file + "'";
    return WEXITSTATUS(system(command.c_str()));
}

TEST(bench_summary, writes_the_verdicts_of_the_sections_and_keeps_them_on_a_second_run)
{
    scratch_directory dir;
    ASSERT_FALSE(dir.path.empty());
    std::string results = dir.file("RESULTS.md");
    std::ofstream(results) << read_file(source("tests/runtime/bench_summary/RESULTS.md"));
    std::string expected = read_file(source("tests/runtime/bench_summary/expected.md"));
    ASSERT_NE(expected, "");

    ASSERT_EQ(run_summary(results), 0);
    EXPECT_EQ(read_file(results), expected);
    ASSERT_EQ(run_summary(results), 0);
    EXPECT_EQ(read_file(results), expected);

    const char* rows[] = {
        "| met_bench | (a) style sheet | CPU a request: 29.5 us | 33 970 | CPU a request at most 35 us | met |",
        "| missed_bench | through the bus | CPU a set-up: 1 130 us | 10 s | CPU a set-up at most 1 ms | missed by 13 % |",
        "| missed_bench | through the bus | Ours / peer: 0.99 | 10 s | Ours / peer at least 0.9 | met |",
        "| missed_bench | ratio | Ours / peer: 0.30 | 10 s | Ours / peer at least 0.4 | missed by 25 % |",
        "| plain_bench | `BM_lookup/10000` | Time: 654 ns | none | no goal | no goal |",
    };
    std::string printed = command_output("python3 '" + source("scripts/bench_summary.py") + "' --print '" + results + "'");
    for (const char* row : rows)
        EXPECT_NE(printed.find(row), std::string::npos) << row << "\n" << printed;
    EXPECT_EQ(printed.find("detail"), std::string::npos) << printed;
}

} // namespace bench_summary_test
