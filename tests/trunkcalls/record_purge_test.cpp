// The age limit of the record tables: oldest row id first, at most 25 rows
// per new record, a row without a time always goes, the first young row
// stops the walk; the limit is read from cdr_keep at each purge.
#include <gtest/gtest.h>

#include "cdr_fixture.h"

#include "db/column_names.h"

namespace record_purge_test {

class record_purge : public cdr_test {
protected:
    // A trunk-leg record of a fresh call, written now.
    void record_trunk_leg()
    {
        int call = make_call("purge", "<sip:201@example.com>", "<sip:+4930@example.com>");
        int leg = make_leg(call, false, "purge-leg", 0, -1);
        legs.set(leg, column::trunk, decimal(trunk), false, false);
        write_leg_cdr(call, leg);
    }

    // A row of the table whose time lies seconds_ago before the pinned clock.
    static int old_row(table& t, uint64_t seconds_ago)
    {
        int row = t.new_row(false);
        t.set(row, column::s, walltime(start_ms - seconds_ago * 1000).to_text(), false, false);
        t.write_row(row, false);
        return row;
    }
};

// cdr_keep "1m" with 30 rows two minutes old: the next record takes 25 of
// them (and their files), the one after the other five.
TEST_F(record_purge, each_new_record_removes_at_most_25)
{
    set_setting_raw(setting_cdr_keep, str("1m"));
    std::vector<int> rows;
    for (int i = 0; i < 30; i++)
        rows.push_back(old_row(cdrt, 120));
    record_trunk_leg();
    EXPECT_EQ(cdrt.row_count(), 30 - 25 + 1);
    EXPECT_FALSE(file_exists(cdrt.row_path(rows[24])));
    EXPECT_TRUE(cdrt.has_row(rows[25]));
    record_trunk_leg();
    EXPECT_EQ(cdrt.row_count(), 2);
    for (int row : rows)
        EXPECT_FALSE(cdrt.has_row(row)) << row;
}

struct age_case {
    const char* why;
    const char* keep;          // cdr_keep
    const char* time;          // the first row's time: "" empty, else seconds before now
    bool removed;
};

TEST_F(record_purge, a_row_goes_when_its_age_exceeds_the_limit)
{
    const age_case cases[] = {
        {"7d keeps a row 604799 s old", "7d", "604799", false},
        {"7d keeps a row exactly 604800 s old", "7d", "604800", false},
        {"7d removes one 604801 s old", "7d", "604801", true},
        {"a row without a time goes", "7d", "", true},
        {"an empty limit removes a row one second old", "", "1", true},
        {"0 removes a row one second old", "0", "1", true},
        {"0 keeps a row of this very moment", "0", "0", false},
        {"a duration in weeks", "2w", "1209601", true},
        {"a plain number is seconds", "90", "89", false},
    };
    for (const age_case& c : cases) {
        SCOPED_TRACE(c.why);
        cdre.clear();
        set_setting_raw(setting_cdr_keep, str(c.keep));
        int row = cdre.new_row(false);
        if (*c.time)
            cdre.set(row, column::s, walltime(start_ms - std::stoull(c.time) * 1000).to_text(), false, false);
        int young = old_row(cdre, 0);
        purge_old_cdrs(setting_cdr_keep, walltime_now(), cdre, "s");
        EXPECT_EQ(cdre.has_row(row), !c.removed);
        EXPECT_TRUE(cdre.has_row(young));
    }
}

// The walk stops at the first young row, even with older rows behind it.
TEST_F(record_purge, the_first_young_row_stops_the_walk)
{
    set_setting_raw(setting_cdr_keep, str("1h"));
    int old_first = old_row(cdri, 7200);
    int young = old_row(cdri, 10);
    int old_behind = old_row(cdri, 7200);
    purge_old_cdrs(setting_cdr_keep, walltime_now(), cdri, "s");
    EXPECT_FALSE(cdri.has_row(old_first));
    EXPECT_TRUE(cdri.has_row(young));
    EXPECT_TRUE(cdri.has_row(old_behind));
}

}  // namespace record_purge_test
