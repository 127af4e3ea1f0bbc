// webadmin/call_record_lists.cpp -- the call record lists (see the header).
#include "webadmin/call_record_lists.h"

#include <climits>
#include <map>
#include <unistd.h>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/display_forms.h"
#include "accounts/html_builders.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/lock_check.h"
#include "runtime/timeout.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"

namespace {

// Seconds between two record times ("<seconds>[.<ms>]"), the fractions
// ignored.
str seconds_between(const str& from, const str& to)
{
    // Only whole seconds are subtracted: from "100.900" to "110.250" gives 10, although 9.35
    // seconds passed.
    return str((int)(to.field(0, '.').to_uint() - from.field(0, '.').to_uint()), 0);
}

// Lets calls and timers at the tables between two records.
void pause_unlocked_5ms()
{
    // The caller must hold the mutex. Rows can change or vanish while it is released, so a row id
    // kept across this call has to be checked again before use.
    ctrl_run_mutex.unlock();
    usleep(5000);
    ctrl_run_mutex.lock();
}

// One row of an account's list; false when the record is not of the list.
bool append_account_row(str& out, int record, int account_id, int domain_id, const str& zone,
                        const str& language, bool all, bool portal)
{
    bool missed = cdre.get(record, column::ct) == "m";
    // The two lists exclude each other: with `all` set, missed calls are left out, and without it
    // only missed calls are shown.
    if (missed == all)
        return false;
    str from, to;
    format_call_log_party(from, account_id, domain_id, cdre.get(record, column::f), portal);
    format_call_log_party(to, account_id, domain_id, cdre.get(record, column::t), portal);
    out.append(str::format("<tr><td>%s</td><td>%s</td><td>%s</td>",
                           format_web_date_time(cdre.get(record, column::s), zone, language, false), from, to));
    str connect = cdre.get(record, column::c);
    // The missed list has no duration cell. The full list has one for every call outside the
    // portal, with an empty duration if the call never connected; in the portal an unconnected
    // call gets no cell.
    if (all && (!portal || !connect.empty())) {
        str duration = connect.empty() ? str() : seconds_between(connect, cdre.get(record, column::e));
        out.append(str::format("<td>%s</td>", format_duration_hms(duration)));
    }
    out.append("</tr>\r\n");
    return true;
}

// The account's records in index order, a pause before each; at most
// max_visits of them (below 0: all). The walk ends when the record it stands on
// went away during a pause.
void account_call_log(str& out, int account_id, bool all, bool portal, int max_visits)
{
    expect_ctrl_run_mutex();
    // Domain, time zone and language are read once, before the first pause, so all rows of a list
    // are formatted alike even if a setting changes meanwhile.
    int domain_id = get_account_domain(account_id);
    str zone = get_account_timezone(account_id);
    str language = get_account_web_language(account_id);
    int visited = 0;
    for (int record = account_id == 0 ? 0 : cdre.find_first_row(column::u, str(account_id, 0)); record != 0;
         record = cdre.find_next_row(record, column::u)) {
        // Tested before the pause, so a reached limit costs no further wait.
        if (max_visits >= 0 && visited >= max_visits)
            break;
        pause_unlocked_5ms();
        // The next record is found from this one, so the walk cannot go on once it is gone; the
        // rows appended so far stay in the page.
        if (!cdre.has_row(record))
            break;
        // Counts visited records, not written rows: with a limit of 30 and 12 missed calls among
        // them, the full list shows 18 rows.
        visited++;
        append_account_row(out, record, account_id, domain_id, zone, language, all, portal);
    }
}

}  // namespace

int cdr_list_size()
{
    str value = get_setting(setting_cdr_list_size);
    // A setting that is not a number falls back to 30.
    return value.is_number() ? value.to_int() : 30;
}

void get_cdr_times(int record, str& out_start, str& out_duration)
{
    out_start = cdrt.get(record, column::s);
    str connect = cdrt.get(record, column::c);
    // Runs from connect to end, so ringing does not count: start 100, connect 108 and end 168 give
    // 60. A call that never connected has an empty duration, not 0.
    out_duration = connect.empty() || out_start.empty() ? str()
                                                        : seconds_between(connect, cdrt.get(record, column::e));
}

void emit_call_history(str& out, bool domain_scope, int domain_id, int list_size)
{
    expect_ctrl_run_mutex();
    // The domain list selects by the record's domain cell, the system list takes records of any
    // domain; list_size is handed to both queries.
    std::vector<int> records = domain_scope
                                   ? cdrt.select_rows(column::d, str(domain_id, 0), list_size, 0, true)
                                   : cdrt.list_rows(list_size, 0, true);
    str zone = domain_scope ? get_domain_timezone(domain_id) : get_system_timezone();
    str language = domain_scope ? get_domain_web_language(domain_id) : get_system_web_language();
    std::map<str, str> rows;
    for (int record : records) {
        str start, duration;
        get_cdr_times(record, start, duration);
        // The local party stands on the calling side of an outgoing call and on the called side of
        // an incoming one. Its text is passed only for that side; the other gets an empty string.
        str direction = cdrt.get(record, column::o);
        str local = cdrt.get(record, column::l);
        str caller = format_party_display(cdrt.get(record, column::f), domain_id,
                                          direction == "out" ? local : str());
        str called = format_party_display(cdrt.get(record, column::t), domain_id,
                                          direction == "in" ? local : str());
        str extra = cdrt.get(record, column::x);
        if (!extra.empty())
            called.append(str::format("(%s)", extra));
        int trunk = cdrt.get(record, column::i).to_int();
        str trunk_name = trunk != 0 ? trunks.get(trunk, column::name) : str();
        // The map orders rows by this record key, so the order in which the query returned them is
        // not kept.
        rows[str(record, 9)] = str::format("<td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td>",
                                           format_web_date_time(start, zone, language, true), html_escape(caller),
                                           html_escape(called), html_escape(format_duration_hms(duration)),
                                           html_escape(trunk_name));
    }
    out.append(append_row_list(rows, true));
}

void ext_call_log(str& out, int account_id, bool all)
{
    // Stops after cdr_list_size() visited records and uses the links of the user pages.
    account_call_log(out, account_id, all, false, cdr_list_size());
}

void pac_html_missed(str& out, int account_id, bool all)
{
    // The limit of -1 walks all the account's records, with a pause of 5 ms before each: 1000
    // records take at least 5 seconds. The links are those of the portal pages.
    account_call_log(out, account_id, all, true, -1);
}

void format_call_log_party(str& out, int account_id, int domain_id, const str& party, bool portal)
{
    name_addr address(party);
    str number = address.uri().user();
    int found_account = 0;
    int found_domain = 0;
    find_account_by_uri(address.uri(), found_account, found_domain);
    // The list owner's own side shows just the number, without links to call or save it. The test
    // for 0 keeps an unknown party from matching an account id of 0.
    if (found_account != 0 && found_account == account_id) {
        out.append(url_encode(number));
        return;
    }
    str display = format_party_display(party, domain_id, str());
    // The first two words of the display text prefill the address book form: "Ann Berg" gives
    // first=Ann and last=Berg.
    str first = display.field(0, ' ');
    str last = display.field(1, ' ');
    // Both forms link to a call page and an address book page, but to different ones, and only the
    // user page opens the call in a new window. Visible text is HTML-escaped while link parameters
    // are URL-encoded, so that a blank or "&" in a name does not break the query.
    if (portal)
        out.append(str::format(
            "%s <a href=\"%s?dest=%s\"><img class=\"multi\" src=\"img/call.png\" alt=\"call\" /></a><a "
            "href=\"pac_adrbook.htm?first=%s&last=%s&number=%s&speed=&cmc=&addadrbook=Create\"><img "
            "class=\"multi\" src=\"img/save.png\" alt=\"add to address book\" /></a>",
            html_escape(display), "pac_remote_call.htm", url_encode(number), url_encode(first), url_encode(last),
            url_encode(number)));
    else
        out.append(str::format(
            "%s <a href=\"%s?dest=%s\" target=\"_blank\"><img class=\"multi\" src=\"img/call.png\" alt=\"call\" "
            "/></a>                                    <a "
            "href=\"usr_adrbook.htm?first=%s&last=%s&number=%s&speed=&cmc=&addadrbook=Create\"><img "
            "class=\"multi\" src=\"img/save.png\" alt=\"add to address book\" /></a>",
            html_escape(display), "remote_call.htm", url_encode(number), url_encode(first), url_encode(last),
            url_encode(number)));
}
