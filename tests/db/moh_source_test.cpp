// The music-on-hold source of a domain: its own or an unowned mohs row, else
// an unowned one, else "moh.wav".
#include <gtest/gtest.h>

#include "db/moh_source.h"
#include "schema_test_support.h"

namespace {

class moh_source : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        load_table_schema();
    }
    int moh_row(const char* domain, const char* source)
    {
        int id = mohs.new_row(false);
        mohs.set(id, "domain", str(domain), false, false);
        mohs.set(id, "string", str(source), false, false);
        return id;
    }
    int domain_with_moh(int moh)
    {
        int id = domains.new_row(false);
        domains.set(id, "moh", str(moh, 0), false, false);
        return id;
    }
};

TEST_F(moh_source, chooses_own_then_unowned_then_the_built_in_file)
{
    int other = domains.new_row(false);
    int foreign = moh_row("999", "file:foreign.wav");
    int d = domain_with_moh(foreign);
    EXPECT_TRUE(get_domain_moh_source(d) == "moh.wav");   // another domain's row, none unowned
    EXPECT_TRUE(get_domain_moh_source(other) == "moh.wav");   // no moh at all

    moh_row("", "file:shared.wav");
    EXPECT_TRUE(get_domain_moh_source(d) == "file:shared.wav");

    int own = moh_row(str(d, 0).c_str(), "wavein");
    domains.set(d, "moh", str(own, 0), false, false);
    EXPECT_TRUE(get_domain_moh_source(d) == "wavein");

    int unowned = moh_row("", "file:lobby.wav");
    domains.set(other, "moh", str(unowned, 0), false, false);
    EXPECT_TRUE(get_domain_moh_source(other) == "file:lobby.wav");
}

TEST_F(moh_source, dial_plan_entry_is_deleted)
{
    int id = dial_plan_entry.new_row(false);
    dial_plan_entry.set(id, "pattern", "0*", false, false);
    ASSERT_TRUE(dial_plan_entry.has_row(id));
    delete_dial_plan_entry(id);
    EXPECT_FALSE(dial_plan_entry.has_row(id));
}

}  // namespace
