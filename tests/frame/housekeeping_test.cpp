// The housekeeping thread's choices with a pinned wall clock: the window of a
// `cdr_time` runs across the hour, every job whose moment fell since the last
// pass runs once (an overrun pass skips nothing, a restart catches nothing
// up), midnight comes by each domain's own zone, the resets change only what
// they name and the automatic reboot waits for the last leg.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "email/cdr_reports.h"
#include "frame/housekeeping.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/text.h"
#include "tests/common/utc_time.h"
#include "tests/runtime/test_dir.h"

namespace housekeeping_test {

// Plus2: two hours east of GMT, Minus5: five hours west; no daylight time.
const char* const zones_text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<timezones>\n"
                               "<zone name=\"Plus2\"><gmt_offset>7200</gmt_offset></zone>\n"
                               "<zone name=\"Minus5\"><gmt_offset>-18000</gmt_offset></zone>\n"
                               "</timezones>\n";

// The pauses in the order the code asked for them, in seconds. No real time passes, so a test can
// run a whole day of passes.
std::vector<int> slept;
// Runs parallel to the list above: entry i tells of the sleep in entry i there.
std::vector<bool> slept_holding;     // whether ctrl_run_mutex was held in each sleep
// One entry for each email, so an account with three changed fields appears three times.
std::vector<int> status_emails;

// A call-record report the pass asked for, recorded in place of the mail.
struct daily_report_request {
    str name;           // the function called
    int domain = 0;
    int account = 0;    // the account; 0 for a domain's report
    str address;
    int kind = 0;       // 0 scheduled, 1 midnight
};
// Global like the lists above, so SetUp empties it, and some tests empty it again between passes
// to count those of one pass alone.
std::vector<daily_report_request> daily_report_requests;

// Called on the thread that runs the pass, which here is the test's own, so the question whether
// the caller holds the lock is about the pass itself.
void record_sleep(int seconds)
{
    slept.push_back(seconds);
    slept_holding.push_back(ctrl_run_mutex.held_by_caller());
}

void record_status_email(int account_id)
{
    status_emails.push_back(account_id);
}

// The call-record reports, recorded.
void record_report(const char* name, int domain_id, int account_id, const str& recipients, int kind)
{
    daily_report_request r;
    r.name = name;
    r.domain = domain_id;
    r.account = account_id;
    r.address = recipients;
    r.kind = kind;
    daily_report_requests.push_back(r);
}

// The domain report has no kind among its arguments, so it is recorded with account 0 and kind 0
// even when it comes at midnight.
void record_domain_cdr_email(int domain_id, const str& recipients)
{
    record_report("send_domain_cdr_email", domain_id, 0, recipients, 0);
}

void record_account_cdr_email(int domain_id, int account_id, const str& recipients, int daily_flag)
{
    record_report("send_account_cdr_email", domain_id, account_id, recipients, daily_flag);
}

// A GMT time in March 2026, 7 seconds past the minute, so the passes do not fall exactly on the
// quarter hour, just as a thread wakes a little late. The widening comes before the
// multiplication, which keeps the milliseconds from overflowing a narrower type.
walltime utc(int day, int hour, int minute)
{
    return walltime((uint64_t)utc_seconds(2026, 3, day, hour, minute, 7) * 1000);
}

// Runs the passes directly on the test's thread, with the sleep and the emails replaced by the
// recorders above and the clock pinned. Rows go into the real global tables, so each one made
// through row() is remembered and deleted afterwards.
class housekeeping : public temp_dir_test {
protected:
    std::vector<std::pair<table*, int>> made;
    bool mutexes_were_disabled = true;

    void SetUp() override
    {
        temp_dir_test::SetUp();
        // The schema is loaded once for the process, while SetUp runs for every test.
        static bool loaded = false;
        if (!loaded)
            load_table_schema();
        loaded = true;
        read_timezones(str(zones_text));
        housekeeping_sleep = record_sleep;
        housekeeping_status_email = record_status_email;
        housekeeping_domain_cdr_email = record_domain_cdr_email;
        housekeeping_account_cdr_email = record_account_cdr_email;
        slept.clear();
        slept_holding.clear();
        status_emails.clear();
        // Saved before it is changed, so that TearDown can put back the value it found. With
        // mutexes disabled, the checks on who holds the lock would say nothing.
        mutexes_were_disabled = mutexes_disabled;
        mutexes_disabled = false;     // the pauses must let the lock go
        daily_report_requests.clear();
    }

    void TearDown() override
    {
        mutexes_disabled = mutexes_were_disabled;
        housekeeping_domain_cdr_email = send_domain_cdr_email;
        housekeeping_account_cdr_email = send_account_cdr_email;
        for (auto& row : made)
            row.first->delete_row(row.second);
        // Settings outlive a test: a reboot value or a host address left here would reach the next
        // one.
        set_setting_raw(setting_hosted_email_address, "");
        set_setting_raw(setting_reboot, "");
        walltime_pin(0);
        temp_dir_test::TearDown();
    }

    // Creates a row, fills the named cells and notes it for TearDown. The id returned is valid in
    // the given table only.
    int row(table& t, const std::map<std::string, std::string>& cells)
    {
        int id = t.new_row(false);
        for (auto& c : cells)
            t.set(id, c.first.c_str(), str(c.second.c_str()), false, false);
        made.push_back({&t, id});
        return id;
    }

    int domain(const char* zone, const std::map<std::string, std::string>& cells)
    {
        int id = row(domains, cells);
        domains.set(id, column::tz, zone, false, false);
        return id;
    }

    // Makes two rows, the extension and the users row that points to it by type and id, and
    // returns the id of the users row. That is the account id which the field getters take and the
    // emails are recorded with. The domain, type and id cells overwrite those the caller passed.
    int extension(int domain_id, const std::map<std::string, std::string>& ext_cells,
                  const std::map<std::string, std::string>& user_cells)
    {
        int ext = row(extensions, ext_cells);
        std::map<std::string, std::string> cells = user_cells;
        cells["domain"] = std::to_string(domain_id);
        cells["type"] = "extensions";
        cells["id"] = std::to_string(ext);
        return row(users, cells);
    }

    // Returns the id of the users row here too, so a test that wants the agents first reads that
    // row's id cell to find the row in acds.
    int queue(int domain_id, const char* agents)
    {
        int acd = row(acds, {{"agents", agents}});
        return row(users, {{"domain", std::to_string(domain_id)}, {"type", "acds"}, {"id", std::to_string(acd)}});
    }

    // The report requests of one account, as "name/kind".
    static std::vector<std::string> reports_of(int account)
    {
        std::vector<std::string> out;
        for (auto& r : daily_report_requests)
            if (r.account == account)
                out.push_back(text_of(r.name) + "/" + std::to_string(r.kind));
        return out;
    }

    // A pass at the given time; last becomes that time.
    static void pass_at(walltime& last, walltime t)
    {
        // The pin must come first, since the pass is given only the time of the previous one and
        // takes the present from the clock.
        walltime_pin(t.ms);
        run_housekeeping_pass(last);
    }
};

TEST_F(housekeeping, window_is_a_quarter_hour_from_the_given_minute_across_the_hour)
{
    struct window_case {
        const char* time_of_day;
        int hour, minute;    // local time in Plus2
        bool in;
    } cases[] = {
        {"7:30", 7, 30, true},  {"7:30", 7, 44, true},  {"7:30", 7, 45, false}, {"7:30", 7, 29, false},
        {"7:50", 7, 50, true},  {"7:50", 8, 0, true},   {"7:50", 8, 4, true},   {"7:50", 8, 5, false},
        {"07:50", 7, 49, false}, {"23:55", 0, 5, true}, {"0:00", 0, 0, true},   {"8", 8, 14, true},
    };
    // The window includes its first minute and excludes the one 15 minutes later: 7:50 covers 7:50
    // to 8:04, and 8:05 is out. A time without minutes, "8", means 8:00.
    for (const window_case& c : cases) {
        // Two hours back without going negative: local 7 gives 5, and local 0 gives 22. So 0:05 is
        // tested at 22:05 GMT, against a window that opened at 23:55 on the previous local day.
        int utc_hour = (c.hour + 22) % 24;
        walltime t((uint64_t)utc_seconds(2026, 3, 10, utc_hour, c.minute, 0) * 1000);
        EXPECT_EQ(is_time_in_window(c.time_of_day, t, "Plus2"), c.in) << c.time_of_day << " " << c.hour << ":"
                                                                     << c.minute;
    }
    // 7 * 60 + 50 = 470. A missing hour counts as 0.
    EXPECT_EQ(time_of_day_minutes("7:50"), 470);
    EXPECT_EQ(time_of_day_minutes(":5"), 5);
    // Seconds within the minute are not counted: the time is 7:50:07 and the answer is still the
    // full 600. Exactly on a quarter the answer is 900 and not 0, so a thread that has just run
    // does not run again at once.
    EXPECT_EQ(seconds_to_next_quarter(utc(10, 7, 50)), 600);
    EXPECT_EQ(seconds_to_next_quarter(utc(10, 8, 0)), 900);
}

TEST_F(housekeeping, account_emails_come_once_a_day_at_their_time_or_midnight)
{
    int d = domain("Plus2", {});
    int at_730 = extension(d, {}, {{"email_cdr", "a@x.test"}, {"cdr_time", "7:30"}});
    int at_750 = extension(d, {}, {{"email_cdr", "b@x.test"}, {"cdr_time", "7:50"}});
    int midnight = extension(d, {}, {{"email_cdr", "c@x.test"}});
    int none = extension(d, {}, {{"cdr_time", "7:30"}});
    // Wake-ups every quarter hour for a day, from local 00:30 on.
    std::map<int, std::vector<std::string>> first_at;    // account -> "hh:mm name/kind" (local)
    // Local 00:20, after that day's midnight, so the only midnight in the run is the one at its
    // end.
    walltime last = utc(9, 22, 20);
    // 96 quarter hours make one day. Pass 94 falls on local 00:00, since 30 + 94 * 15 = 1440, and
    // the last one on 00:15.
    for (int q = 0; q < 96; q++) {
        size_t before = daily_report_requests.size();
        walltime t(utc(9, 22, 30).ms + (uint64_t)q * 15 * 60 * 1000);
        pass_at(last, t);
        int local_minute = (30 + q * 15) % (24 * 60);
        char hhmm[8];
        snprintf(hhmm, sizeof hhmm, "%02d:%02d", local_minute / 60, local_minute % 60);
        for (size_t i = before; i < daily_report_requests.size(); i++)
            first_at[daily_report_requests[i].account].push_back(
                std::string(hhmm) + " " + text_of(daily_report_requests[i].name) + "/" +
                std::to_string(daily_report_requests[i].kind));
    }
    EXPECT_EQ(first_at[at_730], (std::vector<std::string>{"07:30 send_account_cdr_email/0",
                                                          "00:00 send_account_cdr_email/1"}));
    // 7:50 lies between the wake-ups at 7:45 and 8:00, so the report goes out at the later one.
    EXPECT_EQ(first_at[at_750], (std::vector<std::string>{"08:00 send_account_cdr_email/0",
                                                          "00:00 send_account_cdr_email/1"}));
    EXPECT_EQ(first_at[midnight], (std::vector<std::string>{"00:00 send_account_cdr_email/1"}));
    // A time without an address sends nothing. Indexing the map for an absent account creates an
    // empty list, so the check works either way.
    EXPECT_TRUE(first_at[none].empty());
    for (auto& r : daily_report_requests)
        EXPECT_EQ(r.domain, d);
}

TEST_F(housekeeping, midnight_resets_come_at_each_domains_own_midnight)
{
    set_setting_raw(setting_hosted_email_address, "host@x.test");
    set_log_category(4, true);
    set_log_limit(100000);
    std::map<std::string, std::string> all_on = {{"reset_dnd", "true"}, {"reset_hot", "true"},
                                                 {"reset_block_cid", "true"}, {"midnight_logout", "true"},
                                                 {"email_cdr", "cdr@x.test"}};
    int east = domain("Plus2", all_on);
    int west = domain("Minus5", all_on);
    // Shares the midnight of the first domain but has no reset switched on, which separates
    // "midnight came" from "the domain asked for it".
    int quiet = domain("Plus2", {{"reset_dnd", "false"}});
    int e1 = extension(east, {{"dnd", "true"}, {"cfr", "5000"}, {"block_cid", "true"}}, {});
    // Already holds the values a reset would write, so nothing changes and no email may follow.
    int e2 = extension(east, {{"dnd", "false"}, {"cfr", ""}, {"block_cid", "false"}}, {});
    int w1 = extension(west, {{"dnd", "true"}}, {});
    int q1 = extension(quiet, {{"dnd", "true"}}, {});
    int east_queue = queue(east, "201 202");
    // A queue without agents still takes its pause: it is the second of the 2 queues in the count
    // of 8 below.
    int east_empty_queue = queue(east, "");
    int west_queue = queue(west, "301");
    int logins = login.row_count();

    // Local 23:45 in Plus2, so midnight lies between this and the pass at 00:00. In Minus5 it is
    // then only 17:00.
    walltime last = utc(9, 21, 45);
    pass_at(last, utc(9, 22, 0));     // midnight in Plus2
    EXPECT_EQ(text_of(get_extension_field(e1, column::dnd)), "false");
    EXPECT_EQ(text_of(get_extension_field(e1, column::cfr)), "");
    EXPECT_EQ(text_of(get_extension_field(e1, column::block_cid)), "false");
    EXPECT_EQ(text_of(get_extension_field(w1, column::dnd)), "true");
    EXPECT_EQ(text_of(get_extension_field(q1, column::dnd)), "true");
    EXPECT_EQ(text_of(get_extension_field(e2, column::dnd)), "false");
    // One status email per change: e1 three times, e2 never.
    EXPECT_EQ(status_emails, (std::vector<int>{e1, e1, e1}));
    // The queue helper returned the users row, whose id cell leads to the acds row.
    EXPECT_EQ(text_of(acds.get(users.get(east_queue, column::id).to_int(), column::agents)), "");
    EXPECT_EQ(text_of(acds.get(users.get(west_queue, column::id).to_int(), column::agents)), "301");
    // The midnight logout empties the queue's agents and leaves the login table as it was.
    EXPECT_EQ(login.row_count(), logins);
    (void)east_empty_queue;
    std::vector<std::string> domain_reports;
    for (auto& r : daily_report_requests)
        domain_reports.push_back(text_of(r.name) + " " + std::to_string(r.domain) + " " + text_of(r.address));
    EXPECT_EQ(domain_reports, (std::vector<std::string>{
                                  "send_domain_cdr_email " + std::to_string(east) + " cdr@x.test"}));
    // The two domains at midnight each send their status report; without a
    // sender it goes no further than the text mail.
    auto count_logged = [](const std::string& part) {
        int n = 0;
        for (const std::string& line : logged())
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count_logged("Sending CDR email to <host@x.test>"), 2);
    EXPECT_EQ(count_logged("No from address for sending text email"), 2);
    // A pause after each email and each emptied queue: 3 reports, 3 resets, 2 queues.
    EXPECT_EQ(std::count(slept.begin(), slept.end(), 1), 8);
    EXPECT_EQ(std::count(slept_holding.begin(), slept_holding.end(), true), 0) << "the lock is free in each pause";
    EXPECT_FALSE(ctrl_run_mutex.held_by_caller());

    status_emails.clear();
    daily_report_requests.clear();
    // The previous pass was at 22:00 GMT, so this one covers seven hours: 00:00 to 07:00 in Plus2,
    // whose midnight has been dealt with, and 17:00 to 00:00 in Minus5.
    pass_at(last, utc(10, 5, 0));     // midnight in Minus5
    EXPECT_EQ(text_of(get_extension_field(w1, column::dnd)), "false");
    EXPECT_EQ(status_emails, (std::vector<int>{w1}));
    EXPECT_EQ(text_of(acds.get(users.get(west_queue, column::id).to_int(), column::agents)), "");
    EXPECT_EQ(text_of(get_extension_field(q1, column::dnd)), "true");
    ASSERT_EQ(daily_report_requests.size(), 1u);
    EXPECT_EQ(daily_report_requests[0].domain, west);
    // The log is not emptied between the passes: 2 from the first and 1 from this one.
    EXPECT_EQ(count_logged("Sending CDR email to <host@x.test>"), 3);
}

TEST_F(housekeeping, an_overrun_pass_skips_no_midnight_and_a_restart_catches_none_up)
{
    int d = domain("Plus2", {{"reset_dnd", "true"}, {"email_cdr", "cdr@x.test"}});
    int e = extension(d, {{"dnd", "true"}}, {});
    walltime last = utc(9, 21, 35);
    pass_at(last, utc(9, 21, 50));    // 23:50 local
    EXPECT_TRUE(daily_report_requests.empty());
    // The pass took 20 minutes: the thread wakes at the quarter hour after 00:10.
    walltime ended = utc(9, 22, 10);
    // From 22:10 it is 300 seconds to the quarter, so the next pass is at 22:15, local 00:15. The
    // last pass stands at local 23:50, so midnight still lies between the two.
    walltime next(ended.ms + (uint64_t)seconds_to_next_quarter(ended) * 1000);
    pass_at(last, next);
    EXPECT_EQ(text_of(get_extension_field(e, column::dnd)), "false");
    EXPECT_EQ(daily_report_requests.size(), 1u);
    EXPECT_EQ(status_emails.size(), 1u);
    // The previous pass moved the time on to 00:15, past midnight, so the same midnight is not
    // served twice.
    pass_at(last, utc(9, 22, 30));
    EXPECT_EQ(daily_report_requests.size(), 1u);

    // Started at 00:20 local: the first pass at 00:30 runs no midnight job.
    daily_report_requests.clear();
    set_extension_field(e, column::dnd, "true");
    // Stands for the thread's start time. Midnight came 20 minutes before it and lies outside the
    // span from 00:20 to 00:30.
    walltime started = utc(10, 22, 20);
    pass_at(started, utc(10, 22, 30));
    EXPECT_TRUE(daily_report_requests.empty());
    EXPECT_EQ(text_of(get_extension_field(e, column::dnd)), "true");
}

TEST_F(housekeeping, automatic_reboot_waits_for_the_last_leg)
{
    set_setting_raw(setting_reboot, "next");
    int leg = legs.new_row(false);
    // A single leg is enough to hold the reboot back, and the setting must survive so that a later
    // attempt still finds it.
    EXPECT_FALSE(run_automatic_reboot());
    EXPECT_EQ(text_of(get_setting(setting_reboot)), "next");
    EXPECT_TRUE(slept.empty());
    // Deleted here because it was not made through row(), so TearDown does not know of it.
    legs.delete_row(leg);
    EXPECT_TRUE(run_automatic_reboot());
    EXPECT_EQ(text_of(get_setting(setting_reboot)), "");
    EXPECT_EQ(slept, (std::vector<int>{10, 60}));
    EXPECT_EQ(slept_holding, (std::vector<bool>{true, true})) << "the lock is kept through the reboot's sleeps";
    EXPECT_FALSE(ctrl_run_mutex.held_by_caller());
    std::string actions = slurp("host-actions.log");
    EXPECT_NE(actions.find(" reboot\n"), std::string::npos) << actions;
    std::vector<std::string> lines = logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Automatic reboot"), lines.end());
    // The setting was emptied by the first run, so this call returns false without sleeping, and
    // the list of sleeps keeps its two entries.
    EXPECT_FALSE(run_automatic_reboot());    // cleared: no second attempt
    EXPECT_EQ(slept.size(), 2u);
    // The value is compared with its case: a capital letter asks for nothing, although no leg is
    // in the way.
    set_setting_raw(setting_reboot, "Next");
    EXPECT_FALSE(run_automatic_reboot());
}

}
