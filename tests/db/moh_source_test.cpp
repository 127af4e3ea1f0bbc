// The music-on-hold source of a domain, queue, hunt group or orbit: the
// `mohs` row its `moh` cell names (the domain's own before one without
// domain), a row id for cells stored before names, else the domain's source,
// else an unowned row, else "moh.wav".
#include <gtest/gtest.h>

#include "db/moh_source.h"
#include "db/column_names.h"
#include "schema_test_support.h"

namespace {

class moh_source : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        load_table_schema();
    }
    int moh_row(const char* name, const char* domain, const char* source)
    {
        int id = mohs.new_row(false);
        mohs.set(id, column::name, str(name), false, false);
        mohs.set(id, column::domain, str(domain), false, false);
        mohs.set(id, column::string, str(source), false, false);
        return id;
    }
    int domain_with_moh(const str& moh)
    {
        int id = domains.new_row(false);
        domains.set(id, column::moh, moh, false, false);
        return id;
    }
};

TEST_F(moh_source, chooses_own_then_unowned_then_the_built_in_file)
{
    int other = domains.new_row(false);
    int foreign = moh_row("Foreign", "999", "file:foreign.wav");
    int d = domain_with_moh("Foreign");
    EXPECT_TRUE(get_domain_moh_source(d) == "moh.wav");   // another domain's row, none unowned
    domains.set(d, column::moh, str(foreign, 0), false, false);
    EXPECT_TRUE(get_domain_moh_source(d) == "moh.wav");   // the same by its id
    EXPECT_TRUE(get_domain_moh_source(other) == "moh.wav");   // no moh at all

    moh_row("Shared", "", "file:shared.wav");
    EXPECT_TRUE(get_domain_moh_source(d) == "file:shared.wav");
    EXPECT_TRUE(get_domain_moh_source(other) == "file:shared.wav");
}

// The domain's `moh` as the schema and the domain export carry it (a name),
// and as rows written before carry it (a row id).
TEST_F(moh_source, the_domains_moh_names_a_row_or_gives_its_id)
{
    moh_row("Shared", "", "file:shared.wav");
    int d = domain_with_moh("");
    str own_domain = str(d, 0);
    int jazz_elsewhere = moh_row("Jazz", "999", "file:jazz-elsewhere.wav");
    int jazz_shared = moh_row("Jazz", "", "file:jazz-shared.wav");
    int jazz_own = moh_row("Jazz", own_domain.c_str(), "file:jazz.wav");
    int lobby = moh_row("Lobby", "", "file:lobby.wav");
    int wavein = moh_row("Line in", own_domain.c_str(), "wavein");
    int named_7 = moh_row("7", "", "file:seven.wav");
    struct moh_case {
        str moh;
        const char* source;
        const char* why;
    };
    const moh_case cases[] = {
        {"Jazz", "file:jazz.wav", "the domain's own row before one without domain of that name"},
        {"Lobby", "file:lobby.wav", "a row without domain, by name"},
        {"Line in", "wavein", "a name with a blank"},
        {"jazz", "file:shared.wav", "names match exactly"},
        {"Nothing", "file:shared.wav", "no row of that name: the unowned row"},
        {str(lobby, 0), "file:lobby.wav", "a stored row id"},
        {str(wavein, 0), "wavein", "a stored row id of the domain's own row"},
        {str(jazz_elsewhere, 0), "file:shared.wav", "a stored row id of another domain's row"},
        {"7", "file:seven.wav", "a name that is a number is a name first"},
        {"4711", "file:shared.wav", "a number that is no row"},
    };
    for (const moh_case& c : cases) {
        domains.set(d, column::moh, c.moh, false, false);
        EXPECT_TRUE(get_domain_moh_source(d) == c.source) << c.why << ": " << get_domain_moh_source(d).c_str();
    }
    EXPECT_EQ(find_moh_row("Jazz", d), jazz_own);
    EXPECT_EQ(find_moh_row("Jazz", 999), jazz_elsewhere);
    EXPECT_EQ(find_moh_row("Jazz", d + 1), jazz_shared);
    EXPECT_EQ(find_moh_row("7", d), named_7);
    EXPECT_EQ(find_moh_row("", d), 0);
}

// A queue's, hunt group's or orbit's `moh`: the row it chooses, else the
// domain's source.
TEST_F(moh_source, a_queue_falls_back_to_the_domains_music)
{
    moh_row("Lobby", "", "file:lobby.wav");
    int tango = moh_row("Tango", "", "file:tango.wav");
    moh_row("Foreign", "999", "file:foreign.wav");
    int d = domain_with_moh("Lobby");
    EXPECT_TRUE(get_moh_source("Tango", d) == "file:tango.wav");
    EXPECT_TRUE(get_moh_source(str(tango, 0), d) == "file:tango.wav");
    EXPECT_TRUE(get_moh_source("", d) == "file:lobby.wav");
    EXPECT_TRUE(get_moh_source("Foreign", d) == "file:lobby.wav");
}

TEST_F(moh_source, dial_plan_entry_is_deleted)
{
    int id = dial_plan_entry.new_row(false);
    dial_plan_entry.set(id, column::pattern, "0*", false, false);
    ASSERT_TRUE(dial_plan_entry.has_row(id));
    delete_dial_plan_entry(id);
    EXPECT_FALSE(dial_plan_entry.has_row(id));
}

}  // namespace
