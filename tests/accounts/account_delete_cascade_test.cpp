// Deleting accounts, names and domains: what goes with them (rows of many
// tables and recordings), what stays (files outside recordings/), and the
// trunks' change callback for a deleted domain.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "accounts/account_delete.h"
#include "accounts/domain_delete.h"
#include "accounts/scheduled_conference_hooks.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "runtime/files.h"

namespace account_delete_cascade_test {

// Builds a set of linked rows and files, deletes a name, account or domain, and checks both what
// is gone and what must remain. Most tables hold a row that belongs to the deleted owner, and
// several also hold one of another owner, so a deletion that reaches too far shows up as well. Two
// hooks write to the lists here: this one is filled by the trunks' change callback, the other by
// the schedule hook. SetUp() empties both before each test.
std::vector<int> deleted_trunks;
// The schedules handed to rooms/ for deletion.
std::vector<int> deleted_schedules;

void record_schedule(int schedule_id)
{
    // Only notes the id. The schedule's own rows and recordings are left alone, so the tests do
    // not check them.
    deleted_schedules.push_back(schedule_id);
}

void record_trunk_change(table& t, int row_id)
{
    // The callback runs for changes in general. A deleted row is recognised by its empty name,
    // which works because all trunks set up here have one.
    if (t.get(row_id, column::name).empty())
        deleted_trunks.push_back(row_id);
}

class account_delete : public accounts_test {
protected:
    // A file beside the working directory, named after it: tests run side by
    // side, each in its own directory under /tmp, so a shared name would race.
    std::string outside_name;

    void SetUp() override
    {
        accounts_test::SetUp();
        deleted_schedules.clear();
        scheduled_conference_calls.delete_schedule = record_schedule;
        // With dir "/tmp/x1" this gives "../x1-keep4.wav", a path that leaves the working
        // directory.
        outside_name = "../" + dir.substr(dir.rfind('/') + 1) + "-keep4.wav";
        // conference room 11 in example.org with two schedules
        write_alias(14, 11, 1, "room", "room");
        write_user(11, 14, "1", "conferences", 1);
        write_row("conferences", 1, {{"name", "room"}});
        write_row("schedules", 1, {{"id", "11"}, {"mpin", "1234"}});
        write_row("schedules", 2, {{"id", "11"}, {"mpin", ""}});
        // One proper recording and three paths that lead elsewhere: through "..", as an absolute
        // path, and through a symbolic link inside recordings/.
        write_row("attendants", 1, {{"wavfile", "recordings/aa.wav"}, {"wf1", "recordings/../keep1.wav"},
                                    {"wf2", dir + "/keep2.wav"}, {"wf3", "recordings/link/keep3.wav"}});
        // bob (account 7, extension row 5): recordings, messages, registrations, logins
        write_row("extensions", 5, {{"mac", "0004f2aabbcc"}, {"personal_greetings", "busy  away"}});
        // Messages 1 and 2 are bob's, one with a file in recordings/ and one outside. Message 3
        // belongs to account 1 and must survive with its file.
        write_row("messages", 1, {{"user", "7"}, {"filename", "recordings/msg1.wav"}});
        write_row("messages", 2, {{"user", "7"}, {"filename", outside_name}});
        write_row("messages", 3, {{"user", "1"}, {"filename", "recordings/msg3.wav"}});
        // An account can be named in either of two columns, `tuser` or `fuser` here and `e` or `g`
        // in the logins, so each column gets its own row.
        write_row("registrations", 5, {{"tuser", "7"}});
        write_row("registrations", 6, {{"fuser", "7"}});
        write_row("login", 1, {{"e", "7"}});
        write_row("login", 2, {{"g", "7"}});
        write_row("login", 3, {{"e", "1"}});
        write_row("button_lists", 1, {{"user", "7"}, {"domain", "1"}});
        // Tied to bob only through button list 1, so it has to go by way of that list.
        write_row("buttons", 1, {{"profile", "1"}});
        write_row("dial_plan", 1, {{"domain", "3"}});
        write_row("dial_plan_entry", 1, {{"id", "1"}});
        write_row("dial_plan_entry", 2, {{"id", "1"}});
        write_row("trunks", 1, {{"name", "one"}, {"domain", "3"}});
        write_row("trunks", 2, {{"name", "two"}, {"domain", "3"}});
        write_row("trunks", 3, {{"name", "three"}, {"domain", "1"}});
        write_row("registrations", 7, {{"domain", "3"}});
        load();
        deleted_trunks.clear();
        // Set after load(), so that filling the tables is not recorded as a change.
        trunks.set_change_callback(record_trunk_change);
        macs.set(macs.new_row(false), column::user, "7", false, false);
        adrbook.set(adrbook.new_row(false), column::user, "7", true, false);
        adrbook.set(adrbook.new_row(false), column::domain, "3", true, false);
        mkdir("recordings", 0700);
        mkdir("outside", 0700);
        // Makes recordings/link/keep3.wav look like a recording by its name while the file really
        // lies in outside/.
        ASSERT_EQ(symlink((dir + "/outside").c_str(), "recordings/link"), 0);
        const char* files[] = {"recordings/name7.wav", "recordings/personal7-busy.wav",
                               "recordings/personal7-away.wav", "recordings/msg1.wav", "recordings/msg3.wav",
                               "recordings/aa.wav", "recordings/conference1234.wav", "keep1.wav",
                               "keep2.wav", "outside/keep3.wav"};
        for (const char* f : files)
            put(f, "x");
        put(outside_name.c_str(), "x");
    }

    void TearDown() override
    {
        // The file is outside dir and needs its own removal. The path runs through dir, so this
        // comes before the base class cleans up.
        unlink((dir + "/" + outside_name).c_str());
        scheduled_conference_calls = {};
        // Switched off here rather than in the test that turns it on, so that a failed assertion
        // cannot leave it on.
        set_log_category(5, false);
        accounts_test::TearDown();
    }
};

TEST_F(account_delete, only_alias_takes_the_account_and_all_it_owns)
{
    // Row 10 is bob's only name, so deleting it has to delete account 7 too.
    delete_alias(10);
    EXPECT_FALSE(users.has_row(7));
    EXPECT_FALSE(extensions.has_row(5));
    EXPECT_EQ(user_alias.count_rows(column::user, "7"), 0);
    // Counts are not negative, so a sum of 0 means that both columns are clear.
    EXPECT_EQ(registrations.count_rows(column::tuser, "7") + registrations.count_rows(column::fuser, "7"), 0);
    EXPECT_EQ(login.count_rows(column::e, "7") + login.count_rows(column::g, "7"), 0);
    EXPECT_EQ(macs.count_rows(column::user, "7"), 0);
    EXPECT_EQ(adrbook.count_rows(column::user, "7"), 0);
    EXPECT_EQ(messages.count_rows(column::user, "7"), 0);
    EXPECT_FALSE(button_lists.has_row(1));
    EXPECT_FALSE(buttons.has_row(1));
    // The greetings are stored as "busy  away" with two blanks between them, and both files must
    // still be found and removed.
    const char* gone[] = {"recordings/name7.wav", "recordings/personal7-busy.wav", "recordings/personal7-away.wav",
                          "recordings/msg1.wav"};
    for (const char* f : gone)
        EXPECT_FALSE(file_exists(f)) << f;
    // Its message row is deleted all the same; just the file is left.
    EXPECT_TRUE(file_exists(outside_name.c_str())) << "a name outside the working directory stays";
    EXPECT_TRUE(file_exists("recordings/msg3.wav"));
    EXPECT_TRUE(messages.has_row(3));
    EXPECT_TRUE(login.has_row(3));
    EXPECT_FALSE(file_exists("users/7.xml"));
    // The name must also leave the domain's index, not just the alias table.
    for (int alias_row : domain_alias_index[1])
        EXPECT_NE(text_of(user_alias.get(alias_row, column::name)), "bob");
}

TEST_F(account_delete, attendant_and_conference_files)
{
    delete_account(8);
    delete_account(11);
    EXPECT_FALSE(file_exists("recordings/aa.wav"));
    // The room's schedules go to rooms/, which removes recordings and rows.
    std::sort(deleted_schedules.begin(), deleted_schedules.end());
    EXPECT_EQ(deleted_schedules, (std::vector<int>{1, 2}));
    const char* kept[] = {"keep1.wav", "keep2.wav", "outside/keep3.wav"};
    for (const char* f : kept)
        EXPECT_TRUE(file_exists(f)) << f;
    // One line for each of the three paths kept above.
    EXPECT_EQ(count_logged("not a file of the recordings directory"), 3);
    EXPECT_FALSE(attendants.has_row(1));
    EXPECT_FALSE(conferences.has_row(1));
}

TEST_F(account_delete, primary_name_goes_to_the_next_one)
{
    delete_alias(1);   // alice's primary; 41 stays
    EXPECT_TRUE(users.has_row(1));
    // Alias row 6 is the name 41, which moves up to primary.
    EXPECT_EQ(users.get(1, column::alias).to_int(), 6);
    delete_alias_or_account(6);
    EXPECT_FALSE(users.has_row(1)) << "its last name";

    // With this domain setting, deleting a primary name takes the whole account, even though
    // account 5 still has alias row 7.
    domains.set(1, column::delete_alias, "true", false, false);
    delete_alias_or_account(5);   // the primary of account 5, which has a second name
    EXPECT_FALSE(users.has_row(5));
    EXPECT_FALSE(user_alias.has_row(7));
}

TEST_F(account_delete, last_domain_name_takes_the_domain)
{
    // Turned on for the log line that is counted after the last name is deleted.
    set_log_category(5, true);
    delete_domain_alias(6);   // www.example.org: not primary
    EXPECT_EQ(text_of(domains.get(1, column::name)), "example.org");
    write_row("domain_alias", 7, {{"domain", "3"}, {"name", "second.net"}});
    // load() has already run, so the new name is also set in the table in memory.
    domain_alias.set(7, column::domain, "3", false, false);
    domain_alias.set(7, column::name, "second.net", true, false);
    // A second name exists, so the domain lives on and second.net becomes its name. Deleting row 7
    // then removes the last one and everything in the domain.
    delete_domain_alias(4);   // other.net, primary
    EXPECT_EQ(text_of(domains.get(3, column::name)), "second.net");
    EXPECT_TRUE(domains.has_row(3));
    delete_domain_alias(7);
    EXPECT_EQ(count_logged("Deleting last alias, removing all domain data"), 1);
    EXPECT_FALSE(domains.has_row(3));
    EXPECT_FALSE(users.has_row(3));
    EXPECT_FALSE(dial_plan.has_row(1));
    // Entries refer to their plan through `id`, and both belonged to plan 1.
    EXPECT_EQ(dial_plan_entry.row_count(), 0);
    EXPECT_FALSE(trunks.has_row(1));
    EXPECT_FALSE(trunks.has_row(2));
    // Belongs to domain 1, so it shows that the deletion is limited to domain 3.
    EXPECT_TRUE(trunks.has_row(3));
    std::sort(deleted_trunks.begin(), deleted_trunks.end());
    EXPECT_EQ(deleted_trunks, (std::vector<int>{1, 2})) << "the change callback ran once for each";
    EXPECT_FALSE(registrations.has_row(7));
    EXPECT_EQ(adrbook.count_rows(column::domain, "3"), 0);
    // The key itself must be gone, not just its list. count() asks without adding the key, which
    // [] on a map would do.
    EXPECT_EQ(domain_alias_index.count(3), 0u);
    EXPECT_TRUE(domain_alias_index.count(1));
}

}  // namespace account_delete_cascade_test
