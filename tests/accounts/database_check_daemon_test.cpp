// The daemon's start-up check on data of an old version: repaired and
// upgraded rows, files and settings after the first start, nothing more at
// the second; the web password copy of the 2.0.0 to 2.0.3 layouts happens once.
#include <gtest/gtest.h>

#include <set>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

namespace database_check_daemon_test {

// Runs the real daemon on a directory of prepared rows and settings, then judges it by its log and
// by the files it leaves. Each test writes its data first, calls start_and_wait() and stop_all(),
// and reads cells afterwards, so that no running process changes them meanwhile. A second start on
// the same directory shows that the work is not repeated: one test compares whole table files and
// the new part of the log, the other a single cell that was emptied between the starts.
class database_check_daemon : public startup_daemon_test {
protected:
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // end: 18 bytes up to it, 3 control bytes and 6 for " bytes" make 27.
    const std::string greeting = std::string("RIFF old greeting \0\x01\x02 bytes", 27);

    // Every kind of old or broken row the check knows, in one directory.
    void write_old_data()
    {
        // Version 1.9.9 selects the upgrade from 1.x. The record_start key is expected to end up
        // in domain 1 and to vanish from the settings file, and the footer's 2006 to become 2010.
        write_settings("<log_level>9</log_level><version>1.9.9</version><record_start>*71</record_start>"
                       "<app_footer>a b 2006 c d</app_footer>");
        write_row("domains", 1, {{"name", "example.org"}, {"country_code", "1"}, {"area_code", "212"}});
        write_row("domain_alias", 1, {{"domain", "1"}, {"name", "example.org"}});
        // Account 12: an extension of 1.x with a personal greeting and old cell forms.
        write_row("users", 12, {{"alias", "12"}, {"domain", "1"}, {"type", "extensions"}, {"id", "12"}});
        write_row("user_alias", 12, {{"user", "12"}, {"domain", "1"}, {"name", "alice"}, {"display", "alice"}});
        // A second alias of the same account, without a display cell: the name must become "+123"
        // and the display form must be filled in.
        write_row("user_alias", 13, {{"user", "12"}, {"domain", "1"}, {"name", "tel:123"}});
        // One row carries several old forms. "em_att" is spread over three cells (mwi,
        // email_vmail, vmail_option), dial_plan moves to the users row, and "Alice Anne Smith" is
        // split at its first space into first_name "Alice" and display_name "Anne Smith".
        write_row("extensions", 12,
                  {{"name_use", "personal"}, {"web_pass", "*"}, {"password", "sip-secret"}, {"mwi", "em_att"},
                   {"mac", "0004f2aabbcc"}, {"dial_plan", "3"}, {"display_name", "Alice Anne Smith"}});
        // The old layout has one greeting per account, named by account number; the upgrade must
        // give it the numbered name personal12-1.wav and keep its bytes.
        write_file_in_dir("recordings/personal12.wav", greeting);
        // An alias whose account and domain are both gone.
        write_row("user_alias", 20, {{"user", "99"}, {"domain", "98"}, {"name", "ghost"}});
        // An account whose primary alias row is gone, with its detail row.
        write_row("users", 30, {{"alias", "31"}, {"domain", "1"}, {"type", "hunts"}, {"id", "1"}});
        // Row 1 is what account 30 points to through its type and id, so it must be deleted
        // together with that account.
        write_row("hunts", 1, {{"name", "sales"}});
        // A detail row without an account.
        write_row("attendants", 7, {{"name", "orphan"}});
        // A CO line whose trunk is gone, and one whose trunk is there.
        write_row("users", 40, {{"alias", "40"}, {"domain", "1"}, {"type", "colines"}, {"id", "5"}});
        write_row("user_alias", 40, {{"user", "40"}, {"domain", "1"}, {"name", "line5"}});
        // No trunks row 9 is written, so this line must go, and with it account 40 and alias 40,
        // which exist only for it.
        write_row("colines", 5, {{"trunk", "9"}, {"user", "12"}, {"leg", "3"}});
        write_row("users", 41, {{"alias", "41"}, {"domain", "1"}, {"type", "colines"}, {"id", "6"}});
        write_row("user_alias", 41, {{"user", "41"}, {"domain", "1"}, {"name", "line6"}});
        // Trunk 1 is written below, so the row stays, but user, ts and leg describe a call in
        // progress and must be empty after a start.
        write_row("colines", 6, {{"trunk", "1"}, {"user", "12"}, {"ts", "77"}, {"leg", "3"}});
        write_row("trunks", 1, {{"name", "provider"}});
        // An ACD queue that keeps limit and delay in one cell.
        write_row("users", 50, {{"alias", "50"}, {"domain", "1"}, {"type", "acds"}, {"id", "3"}});
        write_row("user_alias", 50, {{"user", "50"}, {"domain", "1"}, {"name", "queue"}});
        // The old cell holds "limit/delay": 30 stays in speed_limit and 5 moves to delay.
        write_row("acds", 3, {{"speed_limit", "30/5"}});
        // A message whose recording is gone.
        write_row("messages", 1, {{"user", "12"}, {"filename", "recordings/msg1.wav"}});
    }
};

TEST_F(database_check_daemon, old_data_is_repaired_and_upgraded_once)
{
    // The rows must be on disk before the daemon starts, because the check runs during its
    // start-up.
    write_old_data();
    start_and_wait();
    // The log is copied right after this wait, so the other expected lines have to be written
    // before this one.
    ASSERT_TRUE(wait_log("Upgrading from 1.x to 2.0", 20)) << log_text();
    // Used twice: each text must appear in the log of the first start and be absent from that of
    // the second.
    const char* first_start_lines[] = {
        "User alias ghost points to non-existing user 99: Removing alias.",
        "User alias ghost points to non-existing domain 98: Removing alias.",
        "Database sanity check: Deleting account 7 (type attendants)",
        "Database sanity check: Deleting user 30 (31)",
        "Database sanity check: Deleting coline 5",
        "Upgrade personal greeting for user alice@example.org",
        "Deleting message 1 because the associated file recordings/msg1.wav is not present",
        "Upgrading from 1.x to 2.0",
    };
    std::string first_log = log_text();
    for (const char* line : first_start_lines)
        EXPECT_NE(first_log.find(line), std::string::npos) << line;
    stop_all();

    // One line per cell to look up after the first start; why is printed when the comparison
    // fails, to tell which repair went wrong.
    struct cell_case {
        const char* table;
        int row;
        const char* column;
        const char* value;      // "(no file)": the row is gone
        const char* why;
    } cells_after[] = {
        {"user_alias", 13, "name", "+123", "tel: becomes +"},
        {"user_alias", 20, "name", "(no file)", "user and domain gone"},
        {"users", 30, "type", "(no file)", "primary alias gone"},
        {"hunts", 1, "name", "(no file)", "went with its account"},
        {"attendants", 7, "name", "(no file)", "no account"},
        {"colines", 5, "trunk", "(no file)", "trunk gone"},
        {"users", 40, "type", "(no file)", "its CO line went"},
        {"user_alias", 40, "name", "(no file)", "its account went"},
        {"colines", 6, "trunk", "1", "trunk there"},
        {"colines", 6, "user", "", "run-time cell cleared"},
        {"colines", 6, "ts", "", "run-time cell cleared"},
        {"colines", 6, "leg", "", "run-time cell cleared"},
        {"acds", 3, "speed_limit", "30", "limit and delay split"},
        {"acds", 3, "delay", "5", "limit and delay split"},
        {"messages", 1, "filename", "(no file)", "recording gone"},
        {"extensions", 12, "personal_greetings", "1", "one greeting"},
        {"extensions", 12, "personal", "recordings/personal12-1.wav", "greeting 1"},
        {"extensions", 12, "name_use", "false", "no recorded name"},
        {"extensions", 12, "mwi", "false", "em_att"},
        {"extensions", 12, "email_vmail", "attach", "em_att"},
        {"extensions", 12, "vmail_option", "delete", "em_att"},
        {"extensions", 12, "mac", "0004F2AABBCC", "upper case"},
        {"extensions", 12, "dial_plan", "", "moved to the account"},
        {"users", 12, "dial_plan", "3", "moved to the account"},
        {"extensions", 12, "first_name", "Alice", "1.x names"},
        {"extensions", 12, "display_name", "Anne Smith", "1.x names"},
        {"domains", 1, "prov_user", "admin", "filled"},
        {"domains", 1, "code_connect", "*601", "filled"},
        {"domains", 1, "code_seize", "*602", "filled"},
        {"domains", 1, "code_unseize", "*603", "filled"},
        {"domains", 1, "record_start", "*71", "legacy settings key"},
        {"mohs", 1, "name", "File moh.wav", "music on hold created"},
        {"mohs", 1, "string", "file:moh.wav", "music on hold created"},
    };
    for (const cell_case& c : cells_after)
        EXPECT_EQ(cell(c.table, c.row, c.column), c.value) << c.table << " " << c.row << " " << c.column << ": "
                                                            << c.why;
    // Only checked for not being empty, as the exact display form is not the subject here.
    EXPECT_NE(cell("user_alias", 13, "display"), "") << "the display form is filled";
    // Compares all 27 bytes, including those after the zero byte, so a copy that treats the
    // recording as text would fail.
    EXPECT_EQ(slurp_file(dir + "/recordings/personal12-1.wav"), greeting);
    EXPECT_FALSE(has_file("recordings/personal12.wav"));
    std::string web_pass = cell("extensions", 12, "web_pass");
    // The placeholder "*" must be replaced by some real value; neither it nor an empty cell may
    // remain.
    EXPECT_NE(web_pass, "*");
    EXPECT_NE(web_pass, "");

    // Generated secrets, recordings and settings.
    std::string pin = cell("domains", 1, "prov_pin");
    // The PIN is random, so only its shape can be tested: ten characters, all of them digits.
    EXPECT_EQ(pin.size(), 10u);
    EXPECT_EQ(pin.find_first_not_of("0123456789"), std::string::npos) << pin;
    std::string password = cell("domains", 1, "prov_pass");
    // The password may contain the section sign, which takes two bytes in UTF-8. Each one is
    // replaced by a single "S" so that size() counts characters: a password with two of them has
    // 18 bytes but 16 characters.
    std::string marks = password;
    for (size_t at; (at = marks.find("\xC2\xA7")) != std::string::npos;)
        marks.replace(at, 2, "S");
    EXPECT_EQ(marks.size(), 16u) << password;
    // After the replacement only single-byte characters are left, so a plain search over the
    // permitted set is enough.
    EXPECT_EQ(marks.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!$%&/()=+#*_-"),
              std::string::npos)
        << password;
    EXPECT_EQ(slurp_file(dir + "/recordings/index.txt"), " ");
    std::string settings = slurp_file(dir + "/pbx.xml");
    // The new version number in the file is what keeps the next start from upgrading again.
    EXPECT_NE(settings.find("<version>2.0.4</version>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<app_footer>a b 2010 c d</app_footer>"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("record_start"), std::string::npos) << settings;

    // The second start finds nothing to do.
    std::map<std::string, std::string> before = table_files();
    // Both starts write to the same log; this length marks where the lines of the second one
    // begin.
    size_t first_log_length = log_text().size();
    start_and_wait();
    // The check logs before this line: once it is in the file, so is the rest.
    std::string second_log;
    // Polls at most 1000 times with 20 ms between, about 20 seconds, and reads the log anew each
    // time.
    for (int i = 0; i < 1000 && second_log.find("Starting up version") == std::string::npos; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        second_log = log_text().substr(first_log_length);
    }
    // Without this stop, an empty second log would let the checks for absent lines below pass
    // without proving anything.
    ASSERT_NE(second_log.find("Starting up version"), std::string::npos);
    stop_all();
    for (const char* line : first_start_lines)
        EXPECT_EQ(second_log.find(line), std::string::npos) << line;
    std::map<std::string, std::string> after = table_files();
    // The sizes are compared before the loop because after[...] inserts an empty entry for a
    // missing name and would change the count. A file that vanished then shows up as a difference
    // in content.
    EXPECT_EQ(after.size(), before.size());
    for (auto& file : before)
        EXPECT_EQ(after[file.first], file.second) << file.first;
}

// Layouts 2.0.0 to 2.0.3 copied the SIP password into an empty web password;
// that happens at the first start only, so a web password emptied later stays empty.
TEST_F(database_check_daemon, web_password_is_copied_once_for_layout_2_0_2)
{
    // This version lies in the range whose upgrade copies the SIP password, and the extension
    // below is written without a web_pass cell.
    write_settings("<version>2.0.2</version>");
    write_row("domains", 1, {{"name", "example.org"}});
    write_row("domain_alias", 1, {{"domain", "1"}, {"name", "example.org"}});
    write_row("users", 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    write_row("user_alias", 1, {{"user", "1"}, {"domain", "1"}, {"name", "bob"}});
    write_row("extensions", 1, {{"password", "sip-secret"}, {"first_name", "Bob"}});
    start_and_wait();
    stop_all();
    EXPECT_EQ(cell("extensions", 1, "web_pass"), "sip-secret");
    // The stored version has left the copying range, which is why the second start must not copy
    // again.
    EXPECT_NE(slurp_file(dir + "/pbx.xml").find("<version>2.0.4</version>"), std::string::npos);

    // Empties the cell with the command line tool while the daemon is stopped. The tool's output
    // is kept to explain a failure of the next check.
    std::string out = command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' set-field 1 web_pass ''");
    ASSERT_EQ(cell("extensions", 1, "web_pass"), "") << out;
    start_and_wait();
    stop_all();
    EXPECT_EQ(cell("extensions", 1, "web_pass"), "");
    // The SIP password is still there, so a repeated copy would have had something to put into
    // web_pass.
    EXPECT_EQ(cell("extensions", 1, "password"), "sip-secret");
    EXPECT_EQ(cell("extensions", 1, "first_name"), "Bob") << "not a 1.x layout: names stay";
}

}  // namespace database_check_daemon_test
