// The daemon's start-up restore of saved registrations and of the IP access
// list, and its removal of the files that `wipers` lists, on directories the
// test writes.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/source_address.h"

namespace registration_restore_daemon_test {

using registration_restore_daemon = startup_daemon_test;

// Any 16 hexadecimal digits: the monotonic expiry of an earlier process.
const char* const old_date = "00E40B5402000000";

TEST_F(registration_restore_daemon, saved_registrations_are_kept_or_deleted_by_their_expiry)
{
    write_settings();
    write_row("domains", 1, {{"name", "example.org"}});
    // saved_expiry counts in milliseconds from now, so 600000 is ten minutes. With a date, a row
    // stays only if at least a whole second is left, which is why 500 goes. Without a date the
    // expiry is not looked at: row 5 stays although its expiry is a minute past.
    struct registration_case {
        int row;
        std::string date, ad;
        bool kept;
        const char* why;
    } cases[] = {
        {1, old_date, saved_expiry(600000), true, "ten minutes left"},
        {2, old_date, saved_expiry(-60000), false, "expired a minute ago"},
        {3, old_date, saved_expiry(500), false, "less than a second left"},
        {4, old_date, "", false, "saved without a wall-clock expiry"},
        {5, "", saved_expiry(-60000), true, "no date: not a binding to restore"},
        {6, old_date, "x", false, "an unreadable expiry reads as 1970"},
    };
    for (const registration_case& c : cases) {
        cells row = {{"tuser", "1"}};
        // An empty string here means that the cell is left out of the file, not that it is written
        // empty.
        if (!c.date.empty())
            row.push_back({"date", c.date});
        if (!c.ad.empty())
            row.push_back({"ad", c.ad});
        write_row("registrations", c.row, row);
    }
    // Taken before the daemon starts, to show afterwards that the restore did not rewrite the two
    // files it keeps.
    std::string kept_file = slurp_file(dir + "/registrations/1.xml");
    std::string undated_file = slurp_file(dir + "/registrations/5.xml");
    // The accounts that own extensions 1 and 2. An extension is deleted when its account goes, as
    // the broken rows test below shows, and then its avail cell could not be checked.
    for (int account : {1, 2}) {
        std::string n = std::to_string(account);
        write_row("users", account, {{"alias", n}, {"domain", "1"}, {"type", "extensions"}, {"id", n}});
        write_row("user_alias", account, {{"user", n}, {"domain", "1"}, {"name", "user" + n}});
    }
    write_row("domain_alias", 1, {{"domain", "1"}, {"name", "example.org"}});
    write_row("extensions", 1, {{"avail", "busy"}, {"first_name", "Ann"}});
    write_row("extensions", 2, {{"avail", "away"}});
    start_and_wait();
    // The files are compared once the daemon has ended and can no longer change them.
    stop_all();
    for (const registration_case& c : cases)
        EXPECT_EQ(has_file("registrations/" + std::to_string(c.row) + ".xml"), c.kept) << c.why;
    EXPECT_EQ(slurp_file(dir + "/registrations/1.xml"), kept_file) << "the new date stays in memory";
    EXPECT_EQ(slurp_file(dir + "/registrations/5.xml"), undated_file);
    EXPECT_EQ(cell("extensions", 1, "avail"), "");
    EXPECT_EQ(cell("extensions", 2, "avail"), "");
    // Only the avail cell is cleared; the rest of the row has to survive.
    EXPECT_EQ(cell("extensions", 1, "first_name"), "Ann");
}

TEST_F(registration_restore_daemon, access_list_rows_apply_to_the_web_port)
{
    write_settings("<log_level>9</log_level>");
    write_row("domains", 1, {{"name", "example.org"}});
    write_row("accesslist", 1, {{"adr", "127.0.0.2"}, {"mask", "32"}, {"type", "false"}});
    // None may change anything: a prefix length the list does not keep, no
    // address, and a mask that is no number (read as 0 it would block all).
    write_row("accesslist", 2, {{"adr", "127.0.0.0"}, {"mask", "12"}, {"type", "false"}});
    write_row("accesslist", 3, {{"adr", "not an address"}, {"mask", "32"}, {"type", "false"}});
    write_row("accesslist", 4, {{"adr", "127.0.0.1"}, {"mask", "x"}, {"type", "false"}});
    start_and_wait();
    EXPECT_TRUE(closed_at_once_from("127.0.0.2", http_port));
    EXPECT_TRUE(wait_log("Rejecting blacklisted IP address 127.0.0.2", 10)) << log_text();
    // Any HTTP status will do: the point is that the connection is served and not closed.
    std::string answer = http_exchange(http_port, "GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(answer.compare(0, 5, "HTTP/"), 0) << answer;
    EXPECT_EQ(log_text().find("Rejecting blacklisted IP address 127.0.0.1"), std::string::npos);
}

TEST_F(registration_restore_daemon, only_wiped_files_inside_the_working_directory_go)
{
    write_settings();
    write_row("domains", 1, {{"name", "example.org"}});
    // The directory above the working directory: "/a/b/work" gives "/a/b". The two files put there
    // exist, so their survival is a real result.
    std::string parent = dir.substr(0, dir.rfind('/'));
    write_text_file(parent + "/outside.txt", "keep");
    write_text_file(parent + "/absolute.txt", "keep");
    write_file_in_dir("recordings/t1.wav", "conference");
    write_file_in_dir("recordings/r.wav", "recording");
    // The context decides: of two files inside the working directory, the one listed under "conf"
    // is removed and the one under "record" stays.
    write_row("wipers", 1, {{"context", "conf"}, {"name", "recordings/t1.wav"}});
    write_row("wipers", 2, {{"context", "record"}, {"name", "recordings/r.wav"}});
    write_row("wipers", 3, {{"context", "conf"}, {"name", "../outside.txt"}});
    write_row("wipers", 4, {{"context", "conf"}, {"name", parent + "/absolute.txt"}});
    start_and_wait();
    EXPECT_TRUE(wait_log("Wipers: not removing " + parent + "/absolute.txt", 10)) << log_text();
    // Searched without waiting, so it relies on the line for row 3 being in the log by the time
    // the one for row 4 is.
    EXPECT_NE(log_text().find("Wipers: not removing ../outside.txt"), std::string::npos);
    stop_all();
    EXPECT_FALSE(has_file("recordings/t1.wav"));
    EXPECT_EQ(slurp_file(dir + "/recordings/r.wav"), "recording");
    EXPECT_EQ(slurp_file(parent + "/outside.txt"), "keep");
    EXPECT_EQ(slurp_file(parent + "/absolute.txt"), "keep");
    // The rows themselves go in all four cases, also where the file was refused or kept, so a
    // later start does not meet them again.
    for (int row = 1; row <= 4; row++)
        EXPECT_FALSE(has_file("wipers/" + std::to_string(row) + ".xml")) << row;
}

// Unreadable row files, ids that are no numbers and an expiry that is no
// time: each is repaired or deleted, and the daemon runs.
TEST_F(registration_restore_daemon, broken_rows_are_repaired_without_harm)
{
    write_settings();
    write_row("domains", 1, {{"name", "example.org"}});
    write_row("domain_alias", 1, {{"domain", "1"}, {"name", "example.org"}});
    write_file_in_dir("users/3.xml", "<row><alias>");
    // The length has to be given: the text begins with a zero byte, and a std::string made from
    // the bare literal would be empty.
    write_file_in_dir("extensions/3.xml", std::string("\x00\xff TLVB garbage", 15));
    write_file_in_dir("domains/2.xml", "TLVB\x01\x02");
    // Only the alias is bad here; the id is a number, and extension 4 goes as a consequence.
    // Account 5 is the reverse, a good alias with an id that is no number, and takes its
    // user_alias row along.
    write_row("users", 4, {{"alias", "xyz"}, {"domain", "1"}, {"type", "extensions"}, {"id", "4"}});
    write_row("extensions", 4, {{"first_name", "Nobody"}});
    write_row("users", 5, {{"alias", "5"}, {"domain", "1"}, {"type", "extensions"}, {"id", "five"}});
    write_row("user_alias", 5, {{"user", "5"}, {"domain", "1"}, {"name", "five"}});
    write_row("user_alias", 6, {{"user", "abc"}, {"domain", "1"}, {"name", "nobody"}});
    write_row("colines", 7, {{"trunk", "-1"}});
    write_row("registrations", 1, {{"date", old_date}, {"ad", "x"}});
    // More than 64 bits can hold, which is about 1.8e19. The table below lists no outcome for this
    // row; it is here for the check that the daemon keeps running.
    write_row("registrations", 2, {{"date", old_date}, {"ad", "99999999999999999999.999"}});
    start_and_wait();
    EXPECT_TRUE(wait_log("Starting up version", 20)) << err();
    // Checked after the start-up line has been logged, so a process that ended while reading the
    // rows would be noticed.
    EXPECT_TRUE(running(started.front())) << err();
    stop_all();
    // The reasons fall into three groups: files that cannot be parsed stay, rows with a bad number
    // go, and rows that hang on a deleted account go with it.
    struct outcome {
        const char* file;
        bool present;
        const char* why;
    } outcomes[] = {
        {"users/3.xml", true, "an unreadable row file stays for the operator"},
        {"extensions/3.xml", true, "an unreadable row file stays for the operator"},
        {"users/4.xml", false, "its alias cell is no number"},
        {"extensions/4.xml", false, "its account went"},
        {"users/5.xml", false, "its extension id is no number"},
        {"user_alias/5.xml", false, "its account went"},
        {"user_alias/6.xml", false, "its user cell is no number"},
        {"colines/7.xml", false, "no account and no trunk"},
        {"registrations/1.xml", false, "an expiry that is no time"},
    };
    for (const outcome& o : outcomes)
        EXPECT_EQ(has_file(o.file), o.present) << o.file << ": " << o.why;
}

}  // namespace registration_restore_daemon_test
