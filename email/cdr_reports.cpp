// email/cdr_reports.cpp -- the daily call-record reports (see the header).
#include "accounts/display_forms.h"
#include "email/cdr_reports.h"

#include <unistd.h>

#include <map>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/date_texts.h"
#include "accounts/domains.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_statistics.h"
#include "email/email_log.h"
#include "email/email_senders.h"
#include "email/notice_pages.h"
#include "runtime/html_escape.h"
#include "runtime/protocol_words.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "runtime/lock_check.h"

str format_call_duration(int seconds)
{
    if (seconds > 3599)
        return str::format("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return str::format("%02d:%02d", seconds / 60, seconds % 60);
}

namespace {

struct local_clock {
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

local_clock local_clock_of(uint32_t t, const str& zone)
{
    local_clock c;
    get_local_time(t, zone.empty() ? get_system_timezone() : zone, c.offset, c.year, c.weekday, c.month, c.day,
                   c.hour, c.minute, c.second);
    return c;
}

uint32_t seconds_of(const str& wall_text)
{
    walltime w;
    w.from_text(wall_text);
    return (uint32_t)(w.ms / 1000);
}

uint32_t now_seconds()
{
    return (uint32_t)(walltime_now().ms / 1000);
}

// The start of the local hour that t lies in (system zone).
uint32_t hour_start(uint32_t t)
{
    str zone = get_system_timezone();
    local_clock c = local_clock_of(t, zone);
    return local_to_utc(zone, c.year, c.month, c.day, c.hour, 0, 0);
}

// Each address of the list (trimmed when asked) that parses gets the page.
void send_report(int domain_id, const str& recipients, bool trim, const char* what, const str& subject,
                 const str& body)
{
    for (int i = 0;; i++) {
        str piece = recipients.field(i, ';');
        if (piece.empty() && recipients.fields_from(i, ';').empty())
            break;
        if (trim)
            piece = piece.trim(" \t\r\n");
        str name, address;
        if (!split_email_address(piece, name, address))
            continue;
        str to = format_email_address(name, address);
        log_email(6, "Sending %s email to %s", what, to);
        send_domain_email(domain_id, to, subject, c_text_html_utf8, "base64", body);
    }
}

// "%04d/%02d/%02d" of the local day that t - 12 h lies in.
str reporting_date(uint32_t now, const str& zone, local_clock& out_day)
{
    out_day = local_clock_of(now - 43200, zone);
    return str::format("%04d/%02d/%02d", out_day.year, out_day.month, out_day.day);
}

// Same day: 0; a later day: 1; an earlier one: -1.
int compare_day(const local_clock& a, const local_clock& day)
{
    long x = (long)a.year * 10000 + a.month * 100 + a.day;
    long y = (long)day.year * 10000 + day.month * 100 + day.day;
    return x == y ? 0 : x > y ? 1 : -1;
}

// Lets other threads at the table between two rows.
void pause_unlocked()
{
    ctrl_run_mutex.unlock();
    usleep(5000);
    ctrl_run_mutex.lock();
}

// The account's next older row in the table after `previous` (0: its newest),
// looked up afresh: the row may have gone while the lock was released.
int next_account_row(table& t, int account_id, int previous)
{
    str account = str(account_id, 0);
    if (previous == 0)
        return t.find_first_row(column::u, account);
    if (t.has_row(previous))
        return t.find_next_row(previous, column::u);
    for (int row = t.previous_row_id(previous); row != 0; row = t.previous_row_id(row))
        if (t.get(row, column::u) == account)
            return row;
    return 0;
}

str account_row(const str& zone, uint32_t start, int domain_id, const str& from, const str& to, int seconds)
{
    local_clock c = local_clock_of(start, zone);
    return str::format("<tr><td>%02d:%02d</td><td>%s</td><td>%s</td><td>%s</td></tr>\r\n", c.hour, c.minute,
                       html_escape(format_cdr_party(domain_id, from)), html_escape(format_cdr_party(domain_id, to)),
                       format_duration_hms(str(seconds, 0)));
}

struct report_rows {
    str history;
    int count = 0;
    int total = 0;
    int listed = 0;
    int cap = cdr_report_row_cap();

    // Counts the call; lists its row while the cap allows.
    void add(const str& row, int seconds)
    {
        count++;
        total += seconds;
        if (cap > 0 && listed >= cap)
            return;
        listed++;
        history += row;
    }
};

void send_account_page(int domain_id, int account_id, const char* template_name, email_template_vars& vars,
                       const report_rows& rows, const str& recipients)
{
    vars["history"] = rows.history;
    vars["acd"] = "false";
    vars["total_calls"] = str(rows.count, 0);
    vars["total_duration"] = format_duration_hms(str(rows.total, 0));
    str page = expand_notice_page(template_name, domain_id, vars);
    str subject = notice_subject(page);
    str address = get_account_address(account_id);
    if (!address.empty())
        subject = str::format("%s: %s", address, subject);
    send_report(domain_id, recipients, true, "CDR", subject, encoded_notice_page(page));
}

}  // namespace

int cdr_report_row_cap()
{
    return get_setting(setting_cdr_email_size).to_int();
}

str format_clock_time(const str& zone, uint32_t t)
{
    local_clock c = local_clock_of(t, zone);
    return str::format("%d:%02d", c.hour, c.minute);
}

str format_cdr_party(int domain_id, const str& party)
{
    name_addr parsed(party);
    str display = parsed.display_name();
    str user = parsed.uri().user(), host = parsed.uri().host();
    str number;
    if (parsed.uri().get_param("user") == "phone" || host == get_domain_name(domain_id).to_lower())
        number = user;
    else
        number = str::format("%s@%s", user, host);
    if (number == display)
        return display;
    if (!display.empty())
        return str::format("%s (%s)", display, number);
    return number;
}

void select_domain_cdr_rows(uint32_t now, std::vector<int>& out_rows, int domain_filter)
{
    uint32_t window_start = hour_start(now - 86400), window_end = hour_start(now);
    // Rows are written as calls end, so a row's start says nothing of the
    // rows before it (a call of more than a day ends after calls that started
    // later): the walk stops at the first row that ended before the window,
    // as every row before it ended earlier still.
    for (int row = cdrt.last_row_id(); row != 0; row = cdrt.previous_row_id(row)) {
        uint32_t start = seconds_of(cdrt.get(row, column::s));
        str end_text = cdrt.get(row, column::e);
        uint32_t end = end_text.empty() ? start : seconds_of(end_text);
        if (end < window_start)
            break;
        if (start < window_start || start >= window_end)
            continue;
        if (domain_filter != 0 && cdrt.get(row, column::d).to_int() != domain_filter)
            continue;
        out_rows.push_back(row);
    }
}

void send_domain_cdr_email(int domain_id, const str& recipients)
{
    expect_ctrl_run_mutex();
    uint32_t now = now_seconds();
    std::vector<int> rows;
    select_domain_cdr_rows(now, rows, domain_id);
    str zone = get_domain_timezone(domain_id);
    str history;
    int total = 0;
    int cap = cdr_report_row_cap();
    int listed = 0;
    for (int row : rows) {
        str connect = cdrt.get(row, column::c);
        str duration;
        if (!connect.empty()) {
            int seconds = (int)(seconds_of(cdrt.get(row, column::e)) - seconds_of(connect));
            total += seconds;
            duration = format_call_duration(seconds);
        }
        // Past the cap the call still counts in the totals.
        if (cap > 0 && listed >= cap)
            continue;
        listed++;
        history += str::format("<tr><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td>"
                               "<td>%s</td></tr>\r\n",
                               format_clock_time(zone, seconds_of(cdrt.get(row, column::s))), cdrt.get(row, column::o),
                               html_escape(format_party_display(cdrt.get(row, column::f), domain_id, str())),
                               html_escape(format_party_display(cdrt.get(row, column::t), domain_id, str())),
                               html_escape(cdrt.get(row, column::r)), html_escape(cdrt.get(row, column::l)), duration,
                               cdrt.get(row, column::u));
    }
    email_template_vars vars;
    str date = format_local_date_time(now - 43200, zone);
    vars["date"] = str::format("%s/%s/%s", date.field(0, ' '), date.field(1, ' '), date.field(2, ' '));
    vars["lang"] = get_domain_web_language(domain_id);
    vars["history"] = history;
    vars["total_calls"] = str((int)rows.size(), 0);
    vars["total_duration"] = format_call_duration(total);
    str page = expand_notice_page("email_cdr.htm", domain_id, vars);
    str subject = notice_subject(page);
    str display = domains.get(domain_id, column::display);
    if (!display.empty())
        subject = str::format("%s (%s): %s", display, get_domain_name(domain_id), subject);
    send_report(domain_id, recipients, true, "CDR", subject, encoded_notice_page(page));
}

void send_account_cdr_email(int domain_id, int account_id, const str& recipients, int daily_flag)
{
    expect_ctrl_run_mutex();
    if (account_id == 0)
        return;
    if (daily_flag == 1 && !users.get(account_id, column::cdr_time).empty())
        return;
    if (is_acd_account(account_id)) {
        send_queue_report_email(account_id, recipients);
        return;
    }
    if (!is_extension_account(account_id)) {
        send_service_cdr_email(account_id, recipients);
        return;
    }
    str zone = get_account_timezone(account_id);
    local_clock day;
    email_template_vars vars;
    vars["date"] = reporting_date(now_seconds(), zone, day);
    vars["lang"] = get_account_web_language(account_id);
    report_rows rows;
    for (int row = 0;;) {
        pause_unlocked();
        row = next_account_row(cdre, account_id, row);
        if (row == 0)
            break;
        str connect = cdre.get(row, column::c);
        if (connect.empty())
            continue;
        uint32_t end = seconds_of(cdre.get(row, column::e));
        int order = compare_day(local_clock_of(end, zone), day);
        if (order > 0)
            continue;
        if (order < 0)
            break;
        int seconds = (int)(end - seconds_of(connect));
        rows.add(account_row(zone, seconds_of(cdre.get(row, column::s)), domain_id, cdre.get(row, column::f), cdre.get(row, column::t),
                             seconds),
                 seconds);
    }
    send_account_page(domain_id, account_id, "email_usr_cdr.htm", vars, rows, recipients);
}

void send_service_cdr_email(int account_id, const str& recipients)
{
    expect_ctrl_run_mutex();
    int domain_id = get_account_domain(account_id);
    str zone = get_domain_timezone(domain_id);
    local_clock day;
    email_template_vars vars;
    vars["date"] = reporting_date(now_seconds(), zone, day);
    vars["lang"] = get_domain_web_language(domain_id);
    report_rows rows;
    for (int row = 0;;) {
        pause_unlocked();
        row = next_account_row(cdri, account_id, row);
        if (row == 0)
            break;
        uint32_t start = seconds_of(cdri.get(row, column::s));
        int talk = ms_text_to_seconds(cdri.get(row, column::dt));
        uint32_t end = start + ms_text_to_seconds(cdri.get(row, column::di)) + ms_text_to_seconds(cdri.get(row, column::dr)) + talk;
        int order = compare_day(local_clock_of(end, zone), day);
        if (order > 0)
            continue;
        if (order < 0)
            break;
        rows.add(account_row(zone, start, domain_id, cdri.get(row, column::f), cdri.get(row, column::t), talk), talk);
    }
    send_account_page(domain_id, account_id, "email_ivr_cdr.htm", vars, rows, recipients);
}

void send_queue_report_email(int account_id, const str& recipients)
{
    expect_ctrl_run_mutex();
    if (recipients.empty())
        return;
    int domain_id = get_account_domain(account_id);
    int queue_row = users.get(account_id, column::id).to_int();
    email_template_vars vars;
    std::map<str, str> statistics;
    build_acd_statistics(account_id, statistics, true, true);
    for (const auto& s : statistics)
        vars[s.first] = s.second;
    vars["lang"] = get_domain_web_language(domain_id);
    str name = acds.get(queue_row, column::display);
    vars["name"] = name.empty() ? get_account_name(account_id) : name;
    str page = expand_notice_page("email_queue.htm", domain_id, vars);
    str subject = notice_subject(page);
    str display = domains.get(domain_id, column::display);
    if (!display.empty())
        subject = str::format("%s: %s", display, subject);
    send_report(domain_id, recipients, false, "queue", subject, encoded_notice_page(page));
}
