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
    ASSERT_TRUE(wait_log("Starting up version", 20)) << err();
    EXPECT_NE(log_text().find("Creating default domain"), std::string::npos);
    std::string domain = slurp_file(dir + "/domains/1.xml");
    const char* cells[] = {"<name>localhost</name>", "<code_callcell>*00</code_callcell>",
                           "<code_clrvm>*99</code_clrvm>", "<cfn_timeout>10</cfn_timeout>",
                           "<mb_size>20</mb_size>",       "<prov_pin>5807</prov_pin>"};
    for (const char* cell : cells)
        EXPECT_NE(domain.find(cell), std::string::npos) << cell << " in " << domain;
    EXPECT_NE(slurp_file(dir + "/domain_alias/1.xml").find("<name>localhost</name>"), std::string::npos);
}

}  // namespace default_domain_daemon_test
