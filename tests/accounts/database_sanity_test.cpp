// The start-up database check in the process, case by case: footer years,
// layout versions, queue limits, domain defaults, an empty database, and the
// legacy keys of old settings files.
#include <gtest/gtest.h>

#include "accounts/database_sanity.h"
#include "accounts/database_upgrade.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "tests/accounts/accounts_fixture.h"

namespace database_sanity_test {

// Calls the check and its single upgrade steps directly, without a daemon, on tables loaded from
// rows that a test writes. SetUp() puts the settings and the legacy globals into a known state of
// the current layout, and a test then changes just what its case needs. Rows written to disk take
// effect through load(), so it comes after write_row() and before check_database_sanity(). Results
// are read from the tables in memory, from the captured log and, for a few cells, from the files.
class database_sanity : public accounts_test {
protected:
    void SetUp() override
    {
        // The base runs first, so that nothing it prepares can replace the values set below.
        accounts_test::SetUp();
        // With the current layout no version upgrade is due; a test that wants one sets another
        // version itself.
        set_setting_raw(setting_version, "2.0.4");
        set_setting_raw(setting_app_footer, "Powered by orva PBX");
        // These are globals that outlive a test. Without the reset, the "*71" and "*97" of one
        // case could be copied into the domains of the next.
        legacy_recording_seen = false;
        legacy_record_start = str();
        legacy_record_end = str();
        legacy_mailbox_call = str();
    }
};

TEST_F(database_sanity, footer_years_move_to_2010)
{
    // The year is looked for in the third word. A single year before 2010 is replaced, a range
    // keeps its start and gets a new end (2005-2008 becomes 2005-2010), and 2011 stays. In "a
    // 2006" the year is the second word, so nothing changes.
    struct footer_case {
        const char* before;
        const char* after;
    } cases[] = {
        {"a b 2006 c d", "a b 2010 c d"},
        {"a  b   2007 c", "a b 2010 c"},               // runs of spaces: the words are rejoined
        {"a b 2005-2008 c", "a b 2005-2010 c"},
        {"a b 2005-2006 c  d", "a b 2005-2010 c  d"},   // the rest keeps its own spacing
        {"a b 2011 c", "a b 2011 c"},
        {"a b 2005-2010 c", "a b 2005-2010 c"},
        {"a 2006", "a 2006"},                           // no third word
        {"", ""},
    };
    for (const footer_case& c : cases) {
        set_setting_raw(setting_app_footer, c.before);
        upgrade_footer_year();
        EXPECT_EQ(text_of(get_setting(setting_app_footer)), c.after) << c.before;
    }
}

TEST_F(database_sanity, layout_versions_read_as_three_numbers)
{
    // The parts weigh 100, 10 and 1: "2.0.4" gives 2*100 + 0*10 + 4 = 204. Missing or unreadable
    // parts count as 0, so "2" is 200 and "x.0.4" is 4.
    struct version_case {
        const char* text;
        int number;
    } cases[] = {
        {"2.0.4", 204}, {"1.9.9", 199}, {"2.0.2", 202}, {"", 0},  {"2", 200},
        {"2.1", 210},   {"x.0.4", 4},   {"3.0.0", 300}, {"2.0.x", 200},
    };
    for (const version_case& c : cases)
        EXPECT_EQ(database_layout_version(c.text), c.number) << c.text;
}

TEST_F(database_sanity, queue_limit_and_delay_are_split)
{
    struct limit_case {
        const char* before;
        const char* limit;
        const char* delay;
    } cases[] = {
        {"30/5", "30", "5"},
        {"30//5", "30", "5"},    // runs of slashes separate
        {"30", "30", ""},
        {"30/", "30/", ""},      // no second field: unchanged
        {"", "", ""},
    };
    load();
    for (const limit_case& c : cases) {
        // Both cells are written anew for each case; otherwise the delay 5 of "30/5" would still
        // be there when "30" expects an empty one.
        acds.set(3, column::speed_limit, c.before, false, false);
        acds.set(3, column::delay, "", true, false);
        upgrade_acd_speed_limit(3);
        EXPECT_EQ(text_of(acds.get(3, column::speed_limit)), c.limit) << c.before;
        EXPECT_EQ(text_of(acds.get(3, column::delay)), c.delay) << c.before;
    }
}

TEST_F(database_sanity, domains_get_missing_codes_and_keep_their_own)
{
    // Domain 2 has every cell that the check could fill, so each must survive; domain 1 lacks them
    // and must receive the defaults.
    write_row("domains", 2, {{"name", "pbx.local"}, {"country_code", "1"}, {"area_code", "212"},
                             {"code_connect", "*1"}, {"code_seize", "*2"}, {"code_unseize", "*3"},
                             {"prov_user", "me"}, {"prov_pass", "pw"}, {"prov_pin", "12"}});
    load();
    check_database_sanity();
    struct cell_case {
        int domain;
        const char* column;
        const char* value;
    } cases[] = {
        {1, "code_connect", "*601"}, {1, "code_seize", "*602"}, {1, "code_unseize", "*603"},
        {1, "prov_user", "admin"},   {2, "code_connect", "*1"}, {2, "code_seize", "*2"},
        {2, "code_unseize", "*3"},   {2, "prov_user", "me"},    {2, "prov_pass", "pw"},
        {2, "prov_pin", "12"},
    };
    for (const cell_case& c : cases)
        EXPECT_EQ(text_of(domains.get(c.domain, c.column)), c.value) << c.domain << " " << c.column;
    // Generated values differ from run to run, so lengths are tested. The password's is a lower
    // bound because length() counts bytes and some of its characters may take two.
    EXPECT_EQ(domains.get(1, column::prov_pin).length(), 10);
    EXPECT_GE(domains.get(1, column::prov_pass).length(), 16);
    // Looks for the value held in memory inside the domain's file, so memory and disk must agree
    // on the same random PIN.
    EXPECT_NE(slurp("domains/1.xml").find("<prov_pin>" + text_of(domains.get(1, column::prov_pin))),
              std::string::npos)
        << "written to disk at once";
}

TEST_F(database_sanity, empty_database_gets_music_on_hold_and_the_current_layout)
{
    // The fixture's rows go: the working directory starts empty.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
    // An empty version reads as layout 0, older than any real one, so the check must bring it up
    // to 2.0.4 even without rows.
    set_setting_raw(setting_version, "");
    load();
    check_database_sanity();
    // Stops here if the row is missing, since the cells below are read through its id.
    ASSERT_EQ(mohs.row_count(), 1);
    int row = mohs.first_row_id();
    EXPECT_EQ(text_of(mohs.get(row, column::name)), "File moh.wav");
    EXPECT_EQ(text_of(mohs.get(row, column::type)), "file");
    EXPECT_EQ(text_of(mohs.get(row, column::file)), "moh.wav");
    EXPECT_EQ(text_of(mohs.get(row, column::string)), "file:moh.wav");
    EXPECT_EQ(text_of(get_setting(setting_version)), "2.0.4");
    EXPECT_EQ(count_logged("Upgrading from 1.x"), 0) << "no extension to upgrade";
    EXPECT_EQ(slurp("recordings/index.txt"), " ");
    EXPECT_EQ(wipers.row_count(), 0);
}

TEST_F(database_sanity, legacy_keys_go_into_every_domain_once)
{
    load();
    // Stands in for reading an old settings file: the flag says that legacy keys were found, the
    // texts are their values. The record_end text stays empty, and so must that cell in each
    // domain.
    legacy_recording_seen = true;
    legacy_record_start = "*71";
    legacy_mailbox_call = "*97";
    check_database_sanity();
    for (int domain : {1, 2, 3, 4}) {
        EXPECT_EQ(text_of(domains.get(domain, column::record_start)), "*71") << domain;
        EXPECT_EQ(text_of(domains.get(domain, column::record_end)), "") << domain;
        EXPECT_EQ(text_of(domains.get(domain, column::mailbox_call)), "*97") << domain;
    }
    // A later reload in the process (the restart after a restore) must not
    // copy them over what the domains hold by then.
    domains.set(1, column::record_start, "*81", true, true);
    // The second check runs in the same process, with no reset in between; the *81 set by hand
    // must win over the legacy *71.
    check_database_sanity();
    EXPECT_EQ(text_of(domains.get(1, column::record_start)), "*81");
}

TEST_F(database_sanity, orphan_alias_and_accounts_without_names_go)
{
    // Alias 20 points to account 99 and domain 98, and neither exists. Alias 21 belongs to an
    // existing account and only has its "tel:" form rewritten.
    write_alias(20, 99, 98, "ghost", "");
    write_alias(21, 1, 1, "tel:123", "");
    // No account refers to row 7, while row 1 is in use by account 8; the pair shows that the
    // check tells them apart.
    write_row("attendants", 7, {{"name", "orphan"}});
    write_row("attendants", 1, {{"name", "kept"}});
    load();
    check_database_sanity();
    EXPECT_FALSE(user_alias.has_row(20));
    // Both reasons are logged for the one alias, each exactly once, although either would be
    // enough to remove it.
    EXPECT_EQ(count_logged("User alias ghost points to non-existing user 99: Removing alias."), 1);
    EXPECT_EQ(count_logged("User alias ghost points to non-existing domain 98: Removing alias."), 1);
    EXPECT_EQ(text_of(user_alias.get(21, column::name)), "+123");
    EXPECT_FALSE(attendants.has_row(7));
    EXPECT_EQ(count_logged("Database sanity check: Deleting account 7 (type attendants)"), 1);
    EXPECT_TRUE(attendants.has_row(1)) << "named by account 8";
    EXPECT_TRUE(users.has_row(1));
}

}  // namespace database_sanity_test
