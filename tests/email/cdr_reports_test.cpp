// The call-record reports in process, on fixture rows under a pinned clock,
// read from the spool and through python's html.parser: the durations and
// party forms; the domain report's window (from the start of the local hour
// 24 hours ago to the start of the current one), its order, the unconnected
// call counted with an empty duration, the escaped party and the subject
// with the display name; the extension report of the day that has just
// ended or of the current one, without unconnected legs; the midnight run
// skipping an account with its own time; the other-account report's talk
// time.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "email/cdr_reports.h"
#include "runtime/files.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/command_output.h"
#include "tests/common/email_record.h"
#include "tests/common/test_paths.h"
#include "tests/common/utc_time.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace cdr_reports_test {

// Plus2 is two hours ahead of GMT and the test domain uses it, so a report that printed UTC would
// show the wrong clock: 7:05 UTC must read as 9:05.
const char* const report_zones = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<timezones>\n"
                                 "<zone name=\"GMT\"><gmt_offset>0</gmt_offset></zone>\n"
                                 "<zone name=\"Plus2\"><gmt_offset>7200</gmt_offset></zone>\n"
                                 "</timezones>\n";

// Builds the expected duration text apart from the code under test. Up to 3599 seconds it is
// padded minutes and seconds, so 125 gives 02:05; from 3600 on an unpadded hour comes first, so
// 3725 gives 1:02:05. Hours are not folded into days.
std::string two_part(int seconds)
{
    char out[32];
    if (seconds > 3599)
        snprintf(out, sizeof out, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        snprintf(out, sizeof out, "%02d:%02d", seconds / 60, seconds % 60);
    return out;
}

// Times go into the cells as text with a fraction, so a whole second such as 100 becomes 100.0.
std::string wall(uint32_t seconds)
{
    return std::to_string(seconds) + ".0";
}

// Runs the reports on rows put straight into the tables. SetUp makes two domains, each test adds
// its calls and pins the clock, and page_rows reads the resulting mail back from the spool. Rows,
// settings and the pin outlive a test, so TearDown has to undo all three.
class cdr_reports : public email_dir_test {
protected:
    // Each row that row() adds, with its table, so that TearDown can delete it. A row made without
    // row() would stay behind for the next test.
    std::vector<std::pair<table*, int>> made;
    int domain = 0, other_domain = 0;

    void SetUp() override
    {
        email_dir_test::SetUp();
        load_schema_once();
        // The built-in pages and the added columns are set up once per process, by whichever test
        // runs first. The dictionary, zones and settings below are loaded again for each test.
        static bool loaded = false;
        if (!loaded) {
            web_pages::init();
            add_cdr_columns();
        }
        loaded = true;
        load_dictionary();
        read_timezones(str(report_zones));
        set_setting_raw(setting_timezone, "GMT");
        set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
        set_setting_raw(setting_email_global, "true");
        // Name and display name differ on purpose: the subject must combine them as "Main
        // (office)", while party addresses are matched against the name alone.
        domain = row(domains, {{"name", "office"}, {"display", "Main"}, {"tz", "Plus2"}});
        other_domain = row(domains, {{"name", "elsewhere"}});
    }

    void TearDown() override
    {
        for (auto& r : made)
            r.first->delete_row(r.second);
        // cdr_email_size is reset here although SetUp does not set it: two tests lower it, and the
        // cap would otherwise reach the next test even when one of them stops early.
        for (int id : {setting_email_from, setting_email_global, setting_timezone, setting_cdr_email_size})
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        walltime_pin(0);
        email_dir_test::TearDown();
    }

    // Adds a row, fills its cells by column name and remembers it for TearDown. The returned id is
    // what other rows store to refer to this one.
    int row(table& t, const std::vector<std::pair<std::string, std::string>>& cells)
    {
        int id = t.new_row(false);
        for (auto& c : cells)
            t.set(id, c.first.c_str(), str(c.second.c_str()), false, false);
        made.push_back({&t, id});
        return id;
    }

    // An account takes three linked rows: one in the table of its type, one in users whose id cell
    // points to it, and one in user_alias with the dialled name. Returns the users id, which the
    // call rows and send_account_cdr_email take. An empty cdr_time means that the account has no
    // time of its own.
    int account(const char* type, const char* name, const char* cdr_time)
    {
        // A type other than "extensions" gets its row in ivrnodes, so a further type needs its own
        // branch here.
        int ext = row(std::string(type) == "extensions" ? extensions : ivrnodes, {});
        int user = row(users, {{"domain", std::to_string(domain)},
                               {"type", type},
                               {"id", std::to_string(ext)},
                               {"email_cdr", "rep@x.test"},
                               {"cdr_time", cdr_time}});
        int alias = row(user_alias, {{"name", name}, {"domain", std::to_string(domain)}, {"user", std::to_string(user)}});
        // The alias row needs the user's id and the user needs the alias's id, so this link can be
        // set only after both rows exist.
        users.set(user, column::alias, str(alias, 0), false, false);
        return user;
    }

    // The one mail's page through the parser: its rows and title.
    std::vector<std::string> page_rows(std::string& out_subject, std::string& out_title)
    {
        std::vector<spooled_mail> mails = spooled_mails(dir);
        // A function that returns a value cannot use ASSERT, so the count is expected and then
        // tested again. With no mail or several it returns no rows and leaves subject and title as
        // they were. A test that sends twice must clear the spool in between.
        EXPECT_EQ(mails.size(), 1u);
        if (mails.size() != 1)
            return {};
        out_subject = mails[0].subject;
        // The page is written to the working directory, where the script finds it and where the
        // tests read page.htm again to look at the raw markup.
        write_file(str_of(spooled_mail_page(mails[0])), "page.htm");
        // Errors of the script are merged into its output, so a failing script shows up as
        // unexpected rows instead of vanishing.
        std::string printed = command_output("python3 " + std::string(PBX_SOURCE_DIR) +
                                             "/tests/email/cdr_report_rows.py page.htm 2>&1");
        std::vector<std::string> lines;
        size_t at = 0;
        // Splits at line ends; text after the last line end would be dropped.
        for (size_t end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(printed.substr(at, end - at));
        // The script's last line is the title, so it is taken off before the rest is returned as
        // table rows.
        out_title = lines.empty() ? "" : lines.back();
        if (!lines.empty())
            lines.pop_back();
        return lines;
    }

    // Passes the length along, so that a page holding a zero byte is not cut there.
    static str str_of(const std::string& s) { return str(s.data(), (int)s.size()); }
};

TEST_F(cdr_reports, durations_and_parties_in_their_forms)
{
    // 3599 and 3600 sit on either side of the change of form. 90061 is 25 hours, one minute and
    // one second, which shows that the hours run past 24.
    struct duration_case {
        int seconds;
        const char* text;
    } durations[] = {{0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {90061, "25:01:01"}};
    for (const duration_case& c : durations)
        EXPECT_EQ(text(format_call_duration(c.seconds)), c.text) << c.seconds;
    struct party_case {
        const char* party;
        const char* shown;
    } parties[] = {
        {"\"Bob\" <sip:201@office>", "Bob (201)"},
        {"<sip:201@office>", "201"},
        {"\"201\" <sip:201@Office>", "201"},
        {"\"Gw\" <sip:0301@gw.test>", "Gw (0301@gw.test)"},
        {"<sip:+4930123@gw.test;user=phone>", "+4930123"},
    };
    for (const party_case& c : parties)
        EXPECT_EQ(text(format_cdr_party(domain, c.party)), c.shown) << c.party;
    // The hour has no leading zero. An empty zone name gives 7:05, the time in the GMT zone that
    // SetUp sets for the system.
    EXPECT_EQ(text(format_clock_time("Plus2", utc_seconds(2026, 3, 10, 7, 5, 0))), "9:05");
    EXPECT_EQ(text(format_clock_time("", utc_seconds(2026, 3, 10, 7, 5, 0))), "7:05");
}

TEST_F(cdr_reports, the_domain_report_lists_the_last_24_whole_hours)
{
    // Twenty past the hour keeps both window edges apart from the plain "24 hours ago" and "now":
    // 12:20 gives 12:00 on the 9th up to, but not including, 12:00 on the 10th.
    uint32_t now = utc_seconds(2026, 3, 10, 12, 20, 0);
    walltime_pin((uint64_t)now * 1000);
    uint32_t window_start = utc_seconds(2026, 3, 9, 12, 0, 0), window_end = utc_seconds(2026, 3, 10, 12, 0, 0);
    const int lengths[] = {59, 3599, 3600, 125};
    std::vector<std::string> expected;
    int total = 0;
    struct fixture_row {
        uint32_t start;
        bool listed;
        std::string cells;
        int seconds;
    };
    std::vector<fixture_row> fixture;
    // Calls start every 3200 seconds from 10:20 on the 9th. Number 2 at 12:06:40 is the first
    // inside the window and number 28 at 11:13:20 on the 10th the last. Number 1 starts at
    // 11:13:20 and ends after 12:00, so it shows that the start decides, not the end.
    for (int i = 0; i < 30; i++) {
        uint32_t start = now - 26 * 3600 + (uint32_t)i * 3200;
        int seconds = lengths[i % 4];
        // Call 7 never connects: its duration cell stays empty and it adds nothing to the total,
        // yet it is listed and counted.
        bool connected = i != 7;
        // Call 8 carries markup in the caller's name, to be found again as text once the page is
        // parsed.
        std::string from = i == 8 ? "\"<i>x</i>\" <sip:201@office>" : "<sip:20" + std::to_string(i % 10) + "@office>";
        row(cdrt, {{"s", wall(start)},
                   {"c", connected ? wall(start + 10) : ""},
                   {"e", wall(start + 10 + (connected ? seconds : 0))},
                   {"f", from},
                   {"t", "<sip:0301@gw.test>"},
                   {"o", i % 2 ? "in" : "out"},
                   {"r", "0301"},
                   {"l", "20" + std::to_string(i % 10)},
                   {"u", "0." + std::to_string(i)},
                   {"d", std::to_string(i == 5 ? other_domain : domain)}});
        // Adding the zone's two hours and then using gmtime_r keeps the expected clock independent
        // of the time zone of the machine.
        time_t local = (time_t)start + 7200;
        struct tm t;
        gmtime_r(&local, &t);
        char clock[16];
        snprintf(clock, sizeof clock, "%d:%02d", t.tm_hour, t.tm_min);
        // The expected cells leave out the two parties, which are compared separately. Call 5
        // belongs to the other domain and so must be missing even though its time fits.
        fixture.push_back({start, start >= window_start && start < window_end && i != 5,
                           std::string(clock) + "|" + (i % 2 ? "in" : "out") + "|0301|20" + std::to_string(i % 10) +
                               "|" + (connected ? two_part(seconds) : "") + "|0." + std::to_string(i),
                           connected ? seconds : 0});
    }
    // Walks backwards because the report lists the newest call first. The total comes to 44358
    // seconds, shown as 12:19:18.
    for (int i = 29; i >= 0; i--) {
        if (!fixture[i].listed)
            continue;
        expected.push_back(fixture[i].cells);
        total += fixture[i].seconds;
    }
    // With these numbers 26 calls remain. The bounds keep the comparison from passing on an empty
    // list or on a window that lets nearly everything through.
    ASSERT_GT(expected.size(), 20u);
    ASSERT_LT(expected.size(), 29u);

    // The list has spaces, a piece that is no address and an empty end; page_rows then insists
    // that exactly one mail came of it.
    send_domain_cdr_email(domain, " rep@x.test ;not an address;");
    std::string subject, title;
    std::vector<std::string> rows = page_rows(subject, title);
    EXPECT_EQ(subject, "Main (office): Call records of 2026/03/10");
    EXPECT_EQ(title, "title=Call records of 2026/03/10");
    // Rows: the header, the calls, then the totals are outside the table.
    ASSERT_EQ(rows.size(), expected.size()) << command_output("cat page.htm");
    bool escaped_party = false;
    for (size_t i = 0; i < rows.size(); i++) {
        // Leave the two party cells out of the comparison, then look at them.
        std::string r = rows[i];
        // p1 is the second separator and p3 the fourth, so the text between them is the two party
        // cells and the rest can be compared with the expected row.
        size_t p1 = r.find('|', r.find('|') + 1), p3 = r.find('|', r.find('|', p1 + 1) + 1);
        std::string parties = r.substr(p1 + 1, p3 - p1 - 1);
        EXPECT_EQ(r.substr(0, p1) + r.substr(p3), expected[i]) << i;
        escaped_party = escaped_party || parties.find("<i>x</i>") != std::string::npos;
    }
    EXPECT_TRUE(escaped_party) << "the markup read back as text";
    std::string page = text(read_file("page.htm", true));
    // The parser has turned the escapes back into text, so only the raw page can show that no real
    // element was written.
    EXPECT_EQ(page.find("<i>x"), std::string::npos);
    // The "<" after the number ends the match, so 26 cannot be satisfied by 260.
    EXPECT_NE(page.find("Calls: " + std::to_string(expected.size()) + "<"), std::string::npos) << page;
    EXPECT_NE(page.find("Total duration: " + two_part(total) + "<"), std::string::npos) << page;

    // `cdr_email_size` caps the listed rows, newest first; every call still
    // counts in the totals.
    set_setting_raw(setting_cdr_email_size, "5");
    // The first report is still in the spool, and page_rows accepts a single mail only.
    clear_spooled_mails(dir);
    send_domain_cdr_email(domain, "rep@x.test");
    rows = page_rows(subject, title);
    ASSERT_EQ(rows.size(), 5u) << command_output("cat page.htm");
    for (size_t i = 0; i < rows.size(); i++) {
        std::string r = rows[i];
        size_t p1 = r.find('|', r.find('|') + 1), p3 = r.find('|', r.find('|', p1 + 1) + 1);
        EXPECT_EQ(r.substr(0, p1) + r.substr(p3), expected[i]) << i;
    }
    page = text(read_file("page.htm", true));
    EXPECT_NE(page.find("Calls: " + std::to_string(expected.size()) + "<"), std::string::npos) << page;
    EXPECT_NE(page.find("Total duration: " + two_part(total) + "<"), std::string::npos) << page;
}

TEST_F(cdr_reports, a_call_longer_than_a_day_does_not_hide_the_calls_before_it)
{
    uint32_t now = utc_seconds(2026, 3, 10, 12, 20, 0);
    walltime_pin((uint64_t)now * 1000);
    // Rows in the order the calls ended: a call of the window, a call of 30
    // hours that ended after it, and one more of the window; then a call that
    // started and ended before the window.
    auto add = [this](uint32_t start, uint32_t end) {
        // Takes start and end and makes a connected call of the domain; the row ids rise in the
        // order of the calls below.
        return row(cdrt, {{"s", wall(start)}, {"c", wall(start)}, {"e", wall(end)}, {"d", std::to_string(domain)},
                          {"u", "0.1"}});
    };
    int early = add(now - 30 * 3600, now - 29 * 3600);
    int before = add(now - 20 * 3600, now - 20 * 3600 + 60);
    // Starts at 06:20 on the 9th, before the window, and ends inside it. It must be left out, but
    // it lies between two calls that belong in the list, so a search from the newest row back that
    // stopped at the first early start would lose the older one.
    int long_call = add(now - 30 * 3600, now - 10 * 3600);
    int after = add(now - 5 * 3600, now - 5 * 3600 + 60);
    std::vector<int> rows;
    // Calls the selection directly, without a mail, so that the ids and their order can be
    // compared: newest first.
    select_domain_cdr_rows(now, rows, domain);
    EXPECT_EQ(rows, (std::vector<int>{after, before})) << early << " " << long_call;
}

TEST_F(cdr_reports, the_extension_report_covers_the_day_just_ended_or_the_current_one)
{
    int user = account("extensions", "201", "");
    int other = account("extensions", "202", "");
    // Local times in Plus2: ends on the 9th, the 10th (twice, one never
    // connected), 23:50 on the 10th and just after midnight.
    auto leg = [&](int owner, uint32_t end, int seconds, bool connected) {
        row(cdre, {{"u", std::to_string(owner)},
                   {"s", wall(end - seconds - 5)},
                   {"c", connected ? wall(end - seconds) : ""},
                   {"e", wall(end)},
                   {"f", "\"Ann\" <sip:201@office>"},
                   {"t", "<sip:0301@gw.test>"}});
    };
    leg(user, utc_seconds(2026, 3, 9, 13, 0, 0), 40, true);
    leg(user, utc_seconds(2026, 3, 10, 7, 0, 0), 125, true);
    leg(user, utc_seconds(2026, 3, 10, 8, 0, 0), 30, false);
    leg(other, utc_seconds(2026, 3, 10, 9, 0, 0), 30, true);
    leg(user, utc_seconds(2026, 3, 10, 21, 50, 0), 3725, true);
    leg(user, utc_seconds(2026, 3, 10, 22, 2, 0), 60, true);
    // The clock is the local start: 23:50:00 less 3730 seconds is 22:47:50. The hour is padded
    // here, as in 08:57, unlike in the domain report. The two talk times of 3725 and 125 seconds
    // add up to 1:04:10.
    const std::vector<std::string> expected = {"22:47|Ann (201)|0301@gw.test|1:02:05",
                                               "08:57|Ann (201)|0301@gw.test|02:05"};
    // In Plus2 the first run is at 00:05 on the 11th and reports the day just ended; the second is
    // at 23:58 on the 10th and reports the current day. Both must give the same page, without the
    // leg that ends at 00:02 on the 11th.
    for (uint32_t at : {utc_seconds(2026, 3, 10, 22, 5, 0), utc_seconds(2026, 3, 10, 21, 58, 0)}) {
        clear_spooled_mails(dir);
        walltime_pin((uint64_t)at * 1000);
        ctrl_run_mutex.lock();
        send_account_cdr_email(domain, user, "rep@x.test", 1);
        ctrl_run_mutex.unlock();
        std::string subject, title;
        EXPECT_EQ(page_rows(subject, title), expected) << at;
        EXPECT_EQ(title, "title=Call records of 2026/03/10");
        EXPECT_NE(subject.find(": Call records of 2026/03/10"), std::string::npos) << subject;
        EXPECT_NE(text(read_file("page.htm", true)).find("Total duration: 1:04:10<"), std::string::npos);
    }

    // A cap of one row lists the newest call; both count in the totals.
    set_setting_raw(setting_cdr_email_size, "1");
    clear_spooled_mails(dir);
    ctrl_run_mutex.lock();
    send_account_cdr_email(domain, user, "rep@x.test", 1);
    ctrl_run_mutex.unlock();
    std::string capped_subject, capped_title;
    EXPECT_EQ(page_rows(capped_subject, capped_title), std::vector<std::string>{expected[0]});
    std::string capped = text(read_file("page.htm", true));
    EXPECT_NE(capped.find("Calls: 2<"), std::string::npos) << capped;
    EXPECT_NE(capped.find("Total duration: 1:04:10<"), std::string::npos) << capped;
    set_setting_raw(setting_cdr_email_size, "1000");

    // An account with its own time: nothing from the midnight run.
    users.set(user, column::cdr_time, "7:30", false, false);
    clear_spooled_mails(dir);
    ctrl_run_mutex.lock();
    // The last argument 1 stands for the midnight run, which leaves this account out because it
    // has its own time.
    send_account_cdr_email(domain, user, "rep@x.test", 1);
    // An EXPECT, not an ASSERT: leaving the test here would keep ctrl_run_mutex locked for the
    // tests after it.
    EXPECT_TRUE(spooled_mails(dir).empty());
    // With 0 the report goes out at once; the pinned clock reads 23:58 local time, so the 7:30 is
    // not compared here.
    send_account_cdr_email(domain, user, "rep@x.test", 0);
    ctrl_run_mutex.unlock();
    EXPECT_EQ(spooled_mails(dir).size(), 1u);
}

TEST_F(cdr_reports, another_accounts_report_shows_the_talk_time)
{
    int node = account("ivrnodes", "700", "");
    uint32_t start = utc_seconds(2026, 3, 10, 8, 0, 0);
    // The same hour one day earlier, so that only the date keeps this call out of the report.
    row(cdri, {{"u", std::to_string(node)},
               {"s", wall(start - 86400)},
               {"dt", "1000"},
               {"f", "<sip:202@office>"},
               {"t", "<sip:700@office>"}});
    // The talk time is 125400 milliseconds, shown as 02:05 with the fraction dropped. Had the 2000
    // and 3000 been added, the page would say 02:10.
    row(cdri, {{"u", std::to_string(node)},
               {"s", wall(start)},
               {"di", "2000"},
               {"dr", "3000"},
               {"dt", "125400"},
               {"f", "<sip:201@office>"},
               {"t", "\"Sales\" <sip:700@office>"}});
    walltime_pin((uint64_t)utc_seconds(2026, 3, 10, 22, 5, 0) * 1000);
    ctrl_run_mutex.lock();
    send_account_cdr_email(domain, node, "rep@x.test", 1);
    ctrl_run_mutex.unlock();
    std::string subject, title;
    EXPECT_EQ(page_rows(subject, title), (std::vector<std::string>{"10:00|201|Sales (700)|02:05"}));
    EXPECT_NE(text(read_file("page.htm", true)).find("Total duration: 02:05<"), std::string::npos);
}

TEST_F(cdr_reports, a_queue_gets_its_statistics_by_its_name)
{
    // The display name holds angle brackets, so the subject can be checked for the plain name and
    // the page for the escaped one.
    int queue_row = row(acds, {{"display", "Sales <1>"}});
    int queue = row(users, {{"domain", std::to_string(domain)}, {"type", "acds"}, {"id", std::to_string(queue_row)}});
    int alias = row(user_alias, {{"name", "500"}, {"domain", std::to_string(domain)}, {"user", std::to_string(queue)}});
    users.set(queue, column::alias, str(alias, 0), false, false);
    walltime_pin((uint64_t)utc_seconds(2026, 3, 10, 22, 5, 0) * 1000);
    send_account_cdr_email(domain, queue, "", 1);
    EXPECT_TRUE(spooled_mails(dir).empty()) << "no list, no mail";
    // Each address gets a mail of its own, in the order of the list.
    send_account_cdr_email(domain, queue, "q1@x.test;q2@x.test", 1);
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].to, "<q1@x.test>");
    EXPECT_EQ(mails[1].to, "<q2@x.test>");
    // Searching backwards from position 0 tests the beginning only, so whatever follows the
    // queue's name is left open.
    EXPECT_EQ(mails[0].subject.rfind("Main: Queue report Sales <1> ", 0), 0u) << mails[0].subject;
    std::string page = spooled_mail_page(mails[0]);
    EXPECT_EQ(page.find("Sales <1>"), std::string::npos) << "escaped in the page";
    EXPECT_NE(log_text().find("Sending queue email to <q2@x.test>"), std::string::npos) << log_text();

    clear_spooled_mails(dir);
    // Without a display name the subject falls back to the queue's alias, 500.
    acds.set(queue_row, column::display, "", false, false);
    send_account_cdr_email(domain, queue, "q1@x.test", 1);
    mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject.rfind("Main: Queue report 500 ", 0), 0u) << mails[0].subject;
}

}  // namespace cdr_reports_test
