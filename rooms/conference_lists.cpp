// rooms/conference_lists.cpp -- the select box of scheduled rooms and the
// list of booked conferences (see the header).
#include "rooms/conference_lists.h"

#include <map>

#include "accounts/account_fields.h"
#include "accounts/date_texts.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/conference.h"
#include "rooms/conference_schedule.h"
#include "runtime/files.h"
#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "runtime/lock_check.h"

namespace {

// Builds two HTML fragments from table rows: a select box of the scheduled rooms in an account's
// domain, and the table rows of the conferences an account booked. Both functions walk a row
// selection, look up related cells and append formatted text to the string they return. The list
// also writes: while it walks, it hands expired bookings to delete_scheduled_conference, so
// building the page can shrink `schedules`. Both expect the caller to hold ctrl_run_mutex.
const int schedule_list_limit = 0x7fffffff;

}   // namespace

str emit_conference_select(int account_id, const str& field, const str& empty_text)
{
    expect_ctrl_run_mutex();
    if (account_id <= 0)
        return str();
    str out = str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">\r\n", field, field);
    str domain = str(get_account_domain(account_id), 0);
    bool found = false;
    for (int room : users.select_rows_2(column::type, "conferences", column::domain, domain, schedule_list_limit, 0, false)) {
        // A room is spread over two tables: its `users` row holds in the id column the row number
        // of its `conferences` row. The type cell of that second row tells a scheduled room from
        // other conference rooms.
        int detail = users.get(room, column::id).to_int();
        if (conferences.get(detail, column::type) != "scheduled")
            continue;
        str value = get_account_name(room);
        str name = conferences.get(detail, column::name);
        // A room named Board with the account name 700 is labelled "Board (700)"; one without a
        // name is labelled "700".
        str label = name.empty() ? value : str::format("%s (%s)", html_escape(name), value);
        out.append(str::format("<option value=\"%s\">%s</option>\r\n", value, label));
        found = true;
    }
    if (!found)
        out.append(str::format("<option value=\"-\">%s</option>\r\n", html_escape(empty_text)));
    out.append("</select>\r\n");
    return out;
}

str emit_conference_list(const str& page, const str& account_id)
{
    expect_ctrl_run_mutex();
    int account = account_id.to_int();
    str zone = get_account_timezone(account);
    // Cuts the query and the leading slashes, so "/book.htm?x=1" becomes "book.htm" and each link
    // below can append its own query.
    str own_page = page.field(0, '?').trim_left('/');
    str language = get_domain_audio_language_of_account(account);
    // Computed in 64 bits, so a large expiry gives a negative cut-off instead of wrapping. At
    // 1700000000 with an expiry of 3600, bookings that ended before 1699996400 count as expired.
    int64_t cut_off = (int64_t)(walltime_now().ms / 1000) - get_setting_int(setting_conf_expiry);

    // Filed by start, room and row id: two schedules of a room at one start
    // are two rows.
    std::map<str, str> rows;
    for (int s : schedules.select_rows(column::moderator, str(account, 0), schedule_list_limit, 0, false)) {
        str start = schedules.get(s, column::start);
        bool records = schedules.get(s, column::record) == "true";
        // A booking without a start is kept, and so is one marked for recording, however old it
        // is. An end equal to the cut-off is not yet expired.
        if (!start.empty() && (int64_t)schedules.get(s, column::end).to_uint() < cut_off && !records) {
            if (log_enabled(3, 6))
                log_message(3, 6, str::format("Deleting expired conference %s", schedules.get(s, column::name)),
                            str::null);
            delete_scheduled_conference(s);
            continue;
        }
        str when = format_local_date_time(start.to_uint(), zone);
        // Moves the first field behind the next two: "a b c d" becomes "b/c/a d".
        str start_text = str::format("%s/%s/%s %s", when.field(1, ' '), when.field(2, ' '), when.field(0, ' '),
                                     when.field(3, ' '));
        str mpin = schedules.get(s, column::mpin);
        str links = str::format(" <a href=\"%s?delete_conf=%d\" onclick=\"return confirm_delete();\">"
                                "<img src=\"img/delete.gif\"></a>",
                                own_page, s);
        links.append(str::format(" <a href=\"%s?sched_conf=%d\"><img src=\"img/calendar.gif\"></a>", own_page, s));
        if (get_file_size(schedule_recording_file(s)) > 0)
            links.append(
                str::format(" <a href=\"%s?load_conf=%d\"><img src=\"img/speaker.gif\"></a>", own_page, s));
        links.append(str::format(" <img src=\"img/down_arrow.png\" onclick=\"return show_details('conf_%d');\" />", s));
        str room = get_account_name(schedules.get(s, column::id).to_int());
        str row = str::format("<tr><td>%s%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>\r\n",
                              html_escape(schedules.get(s, column::name)), records ? " (R)" : "", start_text,
                              html_escape(room), mpin, schedules.get(s, column::upin), links);
        // The hidden second row spans the same six columns (3 + 3). Its id must match the
        // 'conf_%d' text given to show_details above, or the arrow opens nothing.
        row.append(str::format("<tr id=conf_%d style=\"display:none\"><td colspan=\"3\">%s</td>"
                               "<td colspan=\"3\">%s</td></tr>\r\n",
                               s, dict_try_translate(own_page, schedules.get(s, column::mod_enter), language),
                               dict_try_translate(own_page, schedules.get(s, column::mod_exit), language)));
        // The map sorts the keys as text, which agrees with time order as long as the start values
        // have the same number of digits.
        rows[start + room + str(s, 10)] = row;
    }
    str out;
    for (const auto& r : rows) {
        out.append(r.second);
        out.append(str::crlf);
    }
    return out;
}
