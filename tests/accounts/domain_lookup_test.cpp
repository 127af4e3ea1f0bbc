// Finding a domain by a host name: case ignored, the "localhost" owner for
// unknown names, and the exact form that never falls back.
#include <gtest/gtest.h>

#include "accounts/domains.h"
#include "accounts_fixture.h"

namespace domain_lookup_test {

using domain_lookup = accounts_test;

TEST_F(domain_lookup, find_domain_table)
{
    load();
    const std::pair<const char*, int> cases[] = {
        {"example.org", 1},
        {"Example.ORG", 1},        // ASCII case ignored
        {"www.example.org", 1},    // any of the domain's names
        {"pbx.local", 2},
        {"localhost", 2},
        {"two.names", 4},
        {"unknown.host", 2},       // the owner of "localhost"
        {"127.0.0.1", 2},
        {"", 0},                   // the empty name finds nothing
    };
    for (auto& c : cases)
        EXPECT_EQ(find_domain(c.first), c.second) << c.first;
}

TEST_F(domain_lookup, find_domain_exact_never_falls_back)
{
    load();
    EXPECT_EQ(find_domain_exact("example.org"), 1);
    EXPECT_EQ(find_domain_exact("EXAMPLE.org"), 1);
    EXPECT_EQ(find_domain_exact("localhost"), 2);
    EXPECT_EQ(find_domain_exact("unknown.host"), 0);
    EXPECT_EQ(find_domain_exact(""), 0);
}

TEST_F(domain_lookup, unknown_host_without_localhost_owner_gives_0)
{
    write_text("domain_alias/3.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><domain>2</domain>"
               "<name>pbx2.local</name></row>");
    load();
    EXPECT_EQ(find_domain("unknown.host"), 0);
    EXPECT_EQ(find_domain("pbx2.local"), 2);
}

TEST_F(domain_lookup, domain_names)
{
    load();
    EXPECT_EQ(text_of(get_domain_name(1)), "example.org");
    // In the order of the domain index, which is the listing order of the files.
    std::string names = text_of(get_domain_alias_names(1));
    EXPECT_TRUE(names == "example.org www.example.org" || names == "www.example.org example.org") << names;
    EXPECT_EQ(text_of(get_domain_alias_names(2)), "pbx.local localhost");
    EXPECT_EQ(text_of(get_domain_name(99)), "");
    EXPECT_EQ(text_of(get_domain_alias_names(99)), "");
}

}  // namespace domain_lookup_test
