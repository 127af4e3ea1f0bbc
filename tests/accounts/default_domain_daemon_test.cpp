// A daemon started on an empty directory without a default configuration
// creates the default domain "localhost" with its defaults.
#include <gtest/gtest.h>

#include "tests/common/daemon_runner.h"

namespace default_domain_daemon_test {

using default_domain_daemon = daemon_test;

TEST_F(default_domain_daemon, empty_directory_gets_localhost)
{
    std::vector<std::string> args = foreground_args();
    args.push_back("--default");
    args.push_back("");
    start(args);
    ASSERT_TRUE(wait_log("Creating default domain", 20)) << err();
    const char* cells[] = {"<name>localhost</name>", "<code_callcell>*00</code_callcell>",
                           "<code_clrvm>*99</code_clrvm>", "<cfn_timeout>10</cfn_timeout>",
                           "<mb_size>20</mb_size>",       "<prov_pin>5807</prov_pin>"};
    // The line comes before the rows are written: wait until they hold every cell.
    std::string domain;
    for (int i = 0; i < 1000; i++) {
        domain = slurp_file(dir + "/domains/1.xml");
        bool complete = slurp_file(dir + "/domain_alias/1.xml").find("localhost") != std::string::npos;
        for (const char* cell : cells)
            complete = complete && domain.find(cell) != std::string::npos;
        if (complete)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const char* cell : cells)
        EXPECT_NE(domain.find(cell), std::string::npos) << cell << " in " << domain;
    EXPECT_NE(slurp_file(dir + "/domain_alias/1.xml").find("<name>localhost</name>"), std::string::npos);
}

}  // namespace default_domain_daemon_test
