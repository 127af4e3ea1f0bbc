// registrar/registration_lookups.cpp -- look-ups over the registration rows
// (see the header).
#include "registrar/registration_lookups.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_patterns.h"
#include "accounts/registration_rows.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_answer_hooks.h"
#include "runtime/html_escape.h"
#include "db/select_all.h"

// Whole seconds to the row's expiry: half a second added, then rounded
// toward zero, so a row stays current until 1.5 s past its expiry; false
// when the row has no `date`.
static bool registration_seconds_left(int row_id, const rtimestamp& now, int64_t& out_seconds)
{
    str date = registrations.get(row_id, column::date);
    if (date.empty())
        return false;
    // `date` holds the expiry as nanoseconds in hex, the form write_expiry stores, so it compares
    // directly with now.ns.
    int64_t expiry = (int64_t)u64_from_hex(date);
    // The division cuts toward zero: 0.6 s before expiry gives 1.1 and so 1, 1.4 s past it gives
    // -0.9 and so 0, and 1.5 s past it gives -1.
    out_seconds = (expiry - now.ns + 500000000) / 1000000000;
    return true;
}

// The test also cleans up: on false the row has just been deleted, so the caller must not use its
// id again.
bool registration_is_current(int row_id, const rtimestamp& now)
{
    int64_t left = 0;
    if (!registration_seconds_left(row_id, now, left) || left >= 0)
        return true;
    delete_registration_row(row_id);
    return false;
}

// Direct rows and list memberships go into one set, so a row reached both ways appears once. The
// time is read once, so both loops judge expiry against the same moment.
std::set<int> find_subscriptions(int account_id, const str& event)
{
    rtimestamp now = rtimestamp::now();
    str account = str(account_id, 0);
    std::set<int> found;
    for (int row : registrations.select_rows_2(column::tuser, account, column::event, event, all_rows, 0, false))
        if (registration_is_current(row, now))
            found.insert(row);
    // The entry's `reg` names the registration row behind it. Expiry is tested on that row, as the
    // date is kept there and not in the entry.
    for (int entry : regidx.select_rows_2(column::user, account, column::event, event, all_rows, 0, false)) {
        int row = regidx.get(entry, column::reg).to_int();
        if (registration_is_current(row, now))
            found.insert(row);
    }
    return found;
}

void push_account_password(int account_id)
{
    // Returning before the scan means that, without a hook, expired rows are not deleted here
    // either.
    if (!registration_answer_calls.set_password)
        return;
    str password = get_extension_field(account_id, column::password);
    rtimestamp now = rtimestamp::now();
    for (int row : registrations.select_rows(column::tuser, str(account_id, 0), all_rows, 0, false))
        if (registration_is_current(row, now))
            registration_answer_calls.set_password(registrations.get(row, column::callid), password);
}

// Follows one hop: the `cfr` of the account found is not looked at in turn. A target that names no
// account makes find_account give 0, and the calls stay with the original account.
int redirect_target_account(int account_id)
{
    if (!is_extension_account(account_id))
        return account_id;
    str target = get_extension_field(account_id, column::cfr);
    if (target.empty())
        return account_id;
    int found = find_account(get_account_domain(account_id), target, false);
    return found != 0 ? found : account_id;
}

bool may_watch_dialog(int watched_account_id, int watcher_account_id)
{
    str patterns = users.get(watched_account_id, column::dialog_subscribe);
    if (patterns.empty() || watched_account_id == watcher_account_id)
        return true;
    str watcher = get_account_name(watcher_account_id);
    int n = patterns.length();
    // For "40 41" the first round takes positions 0 to 2, the second 3 to 5, and from = 6 ends the
    // loop. A run of blanks gives to == from, which is skipped instead of being matched as an
    // empty pattern.
    for (int from = 0; from < n;) {
        int to = from;
        while (to < n && patterns.at(to) != ' ')
            to++;
        if (to > from && match_pattern(watcher, patterns.substr(from, to - from)))
            return true;
        from = to + 1;
    }
    return false;
}

str format_registration_table(int account_id, const str& link, const str& contact_title,
                              const str& user_agent_title, const str& expiry_title, const str& event_title,
                              const str& account_title, const str& action_title)
{
    std::vector<int> rows = registrations.select_rows(column::fuser, str(account_id, 0), all_rows, 0, false);
    if (rows.empty())
        return str();
    str out = "<table id=\"reg_table\"><TBODY>\r\n";
    rtimestamp now = rtimestamp::now();
    bool header_written = false;
    for (int row : rows) {
        int64_t left = 0;
        bool dated = registration_seconds_left(row, now, left);
        // Stricter than registration_is_current: a row with 0.4 s left rounds to 0 and is deleted
        // here, though the other test would still keep it. Undated rows stay and get a blank
        // expiry cell.
        if (dated && left < 1) {
            delete_registration_row(row);
            continue;
        }
        // The title row waits for the first row that survives the expiry test. When none does, the
        // result is a table without rows, not the empty string returned for an account with no
        // rows.
        if (!header_written) {
            header_written = true;
            out += str::format("<tr class=\"header5Text\"><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td>",
                               event_title, account_title, contact_title, user_agent_title, expiry_title);
            out += action_title.empty() ? str("<td></td></tr>\r\n") : str::format("<td>%s</td></tr>\r\n", action_title);
        }
        str event = registrations.get(row, column::event);
        int tuser = registrations.get(row, column::tuser).to_int();
        out += "<tr><td>";
        out += html_escape(event.empty() ? str("REGISTER") : event);
        out += "</td><td>";
        if (tuser != 0)
            out += html_escape(get_account_name(tuser));
        out += str::format("</td><td>%s (%s)</td><td>%s</td><td>%s</td>",
                           html_escape(registrations.get(row, column::contact)),
                           html_escape(registrations.get(row, column::adr)),
                           html_escape(registrations.get(row, column::user_agent)), dated ? str((int)left, 0) : str());
        // The empty cell keeps the row at six columns, matching the title row, which also ends in
        // an empty cell when there is no action title.
        if (action_title.empty())
            out += "<td></td></tr>\r\n";
        else
            out += str::format("<td><a href=\"%s?checksync=%d\">check-sync</a></td></tr>\r\n", link, row);
    }
    return out + "</TBODY></table>\r\n";
}
