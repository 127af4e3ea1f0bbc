// A daemon started on an empty directory without a default configuration
// creates the default domain "localhost" with its defaults.
#include <gtest/gtest.h>

#include "tests/common/daemon_runner.h"
#include "tests/common/wait_until.h"

namespace default_domain_daemon_test {

class default_domain_daemon : public daemon_test {
protected:
    // The daemon's first start on the empty directory with the default
    // configuration document ("" for none).
    void start_first(const std::string& document)
    {
        std::vector<std::string> args = foreground_args();
        args.push_back("--default");
        args.push_back(document);
        write_settings();
        start(args);
    }

    // The first domain's row once it holds every cell (the rows are written
    // after the log line that announces them), or as it is after 20 s.
    std::string domain_row_holding(const std::vector<const char*>& cells, const char* alias = nullptr)
    {
        std::string domain;
        wait_until([&] {
            domain = slurp_file(dir + "/domains/1.xml");
            bool complete = alias == nullptr ||
                            slurp_file(dir + "/domain_alias/1.xml").find(alias) != std::string::npos;
            for (const char* cell : cells)
                complete = complete && domain.find(cell) != std::string::npos;
            return complete;
        }, 20);
        return domain;
    }
};

TEST_F(default_domain_daemon, empty_directory_gets_localhost)
{
    start_first("");
    ASSERT_TRUE(wait_log("Creating default domain", 20)) << err();
    const std::vector<const char*> cells = {"<name>localhost</name>", "<code_callcell>*00</code_callcell>",
                                            "<code_clrvm>*99</code_clrvm>", "<cfn_timeout>10</cfn_timeout>",
                                            "<mb_size>20</mb_size>",       "<prov_pin>5807</prov_pin>"};
    std::string domain = domain_row_holding(cells, "localhost");
    for (const char* cell : cells)
        EXPECT_NE(domain.find(cell), std::string::npos) << cell << " in " << domain;
    EXPECT_NE(slurp_file(dir + "/domain_alias/1.xml").find("<name>localhost</name>"), std::string::npos);
}

// A document named at the first start makes its domains after the start's
// repair: they get its codes and provisioning login all the same, at once.
TEST_F(default_domain_daemon, a_default_document_domain_gets_the_repair_cells)
{
    start_first(std::string(PBX_SOURCE_DIR) + "/doc/first.xml");
    ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << err();
    const std::vector<const char*> cells = {"<code_connect>*601</code_connect>", "<code_seize>*602</code_seize>",
                                            "<code_unseize>*603</code_unseize>", "<prov_user>admin</prov_user>",
                                            "<prov_pass>", "<prov_pin>"};
    std::string domain = domain_row_holding(cells);
    for (const char* cell : cells)
        EXPECT_NE(domain.find(cell), std::string::npos) << cell << " in " << domain;
}

}  // namespace default_domain_daemon_test
