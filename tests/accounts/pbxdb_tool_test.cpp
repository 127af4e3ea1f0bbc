// The test-build tool accounts_pbxdb runs the account operations on a
// working directory from outside and prints their outcome.
#include <gtest/gtest.h>

#include <string>

#include "../runtime/test_dir.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

namespace pbxdb_tool_test {

using pbxdb_tool = temp_dir_test;

// Starts the tool as a new process for each operation, so a later step sees earlier results only
// if they were saved in the directory. The steps build on one another: the account goes into
// domain 1 from the first step, and the field changes address account 1.
std::string run_pbxdb(const std::string& dir, const std::string& args)
{
    return command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' " + args);
}

TEST_F(pbxdb_tool, operations_persist_between_runs)
{
    std::string out = run_pbxdb(dir, "create-domain Example.ORG");
    EXPECT_NE(out.find("id 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("flag dom_primary=example.org\n"), std::string::npos) << out;
    // The new primary name is free, but the alias already belongs to domain 1, which is enough to
    // report a clash.
    out = run_pbxdb(dir, "create-domain second.org example.org");
    EXPECT_NE(out.find("flag dom_exists=true\n"), std::string::npos) << out;
    out = run_pbxdb(dir, "create-account 1 extensions 0 Alice 40");
    EXPECT_NE(out.find("flag user_primary=Alice\n"), std::string::npos) << out;
    EXPECT_NE(out.find("log Create User: Invalid username Alice\n"), std::string::npos) << out;
    // Two addresses in different notations become two rows, both in upper case without separators
    // and both owned by account 1.
    out = run_pbxdb(dir, "set-field 1 mac '0a:1b:2c:3d:4e:5f 0A-1B-2C-3D-4E-60'");
    EXPECT_NE(out.find("macs 1 0A1B2C3D4E5F 1\nmacs 2 0A1B2C3D4E60 1\n"), std::string::npos) << out;
    out = run_pbxdb(dir, "set-field 1 wakeup 730");
    EXPECT_NE(out.find("log Scheduler: no schedule for add_scheduled_call\n"), std::string::npos) << out;
    out = run_pbxdb(dir, "languages 1 1");
    EXPECT_NE(out.find("audio en web en tones en\n"), std::string::npos) << out;
    // An unknown verb prints its usage text on standard error, so standard output stays empty.
    out = run_pbxdb(dir, "no-such-verb");
    EXPECT_EQ(out, "");
}

}  // namespace pbxdb_tool_test
