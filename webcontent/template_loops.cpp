// webcontent/template_loops.cpp -- the loop blocks (see the header).
#include "webcontent/template_loops.h"

#include "accounts/account_fields.h"
#include "accounts/display_forms.h"
#include "accounts/http_session.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "sip/name_addr.h"
#include "web/http_request.h"
#include "webcontent/adrbook_search.h"
#include "webcontent/web_template.h"

namespace {

// Repeats a template body once per call or address-book row, by writing the row's fields into
// session variables and handing the body back to expand_web_template. expand_web_loop is the way
// in: it saves the session's "name", lets run_loop choose the loop from the first argument word,
// and then puts "name" back. The two row loops overwrite "name" freely, so they must be reached
// through that entry. A row reaches the body through the session variables, so its fields have to
// be set before the body is expanded.
const int call_list_rows = 25;
const int default_adrbook_rows = 20;

// The user's calls of one kind ("m", "d" or "r"), newest first.
void expand_call_loop(http_request& request, const str& kind, const str& body, const str& group)
{
    http_session& session = *request.session;
    str account = session.variable("id");
    int account_id = account.to_int();
    str zone = get_account_timezone(account_id);
    str language = get_account_web_language(account_id);
    for (int row : cdre.select_rows_2(column::u, account, column::ct, kind, call_list_rows, 0, true)) {
        name_addr party(cdre.get(row, column::f));
        str number = party.uri().user();
        str name = party.display_name();
        // A call without a display name shows its number in both places, so the body can print
        // "name" without testing for an empty one.
        session.variables["name"] = name.empty() ? number : name;
        session.variables["number"] = number;
        session.variables["time"] = format_web_date_time(cdre.get(row, column::s), zone, language, false);
        expand_web_template(request, body, group);
    }
}

// The request parameter "match" over the books the extension searches.
void expand_adrbook_loop(http_request& request, const str& count, const str& body, const str& group)
{
    http_session& session = *request.session;
    int limit = count.to_int();
    // "adrbook 5" gives 5 rows; "adrbook" alone gives an empty count, which reads as 0 and becomes
    // 20.
    if (limit <= 0)
        limit = default_adrbook_rows;
    auto match = session.arguments.find("match");
    str digits = match == session.arguments.end() ? str() : match->second;
    int account_id = session.number("id");
    if (users.get(account_id, column::type) != "extensions" || users.get(account_id, column::id).to_int() == 0)
        return;
    int domain_id = get_account_domain(account_id);
    str preference = get_extension_field(account_id, column::adrbook_pref);
    adrbook_entry_map entries;
    // Each test excludes one book, so an empty or unknown preference searches both.
    if (preference != "personal")
        collect_domain_adrbook(entries, str(domain_id, 0), digits, limit);
    if (preference != "domain")
        collect_personal_adrbook(entries, str(account_id, 0), digits, limit);
    // Only the exact text "false" leaves the domain's extensions out; an empty field includes
    // them. This call takes no limit, so the cap on the rows printed is the counter below.
    if (get_extension_field(account_id, column::include_local) != "false")
        collect_domain_extensions(entries, domain_id, digits);
    int shown = 0;
    for (const auto& item : entries) {
        // With a limit of 20 the counter is 20 when the 21st entry comes up, and the loop ends
        // there.
        if (shown++ >= limit)
            break;
        const adrbook_entry& entry = item.second;
        session.variables["first_name"] = entry.first;
        session.variables["last_name"] = entry.last;
        session.variables["name"] = entry.name;
        session.variables["number"] = entry.number;
        session.variables["display"] = entry.display;
        expand_web_template(request, body, group);
    }
}

void run_loop(http_request& request, const str& arguments, const str& body, const str& group)
{
    str type = arguments.field(0, ' ');
    if (type == "missed")
        expand_call_loop(request, "m", body, group);
    else if (type == "dialed")
        expand_call_loop(request, "d", body, group);
    else if (type == "received")
        expand_call_loop(request, "r", body, group);
    else if (type == "adrbook")
        expand_adrbook_loop(request, arguments.field(1, ' '), body, group);
    else if (log_enabled(5, 3))
        log_message(5, 3, str::format("Unknown loop type %s", type), str::null);
}

}

void expand_web_loop(http_request& request, const str& arguments, const str& body, const str& group)
{
    if (request.session == nullptr)
        return;
    // The rows' "name" shares the variable that holds the login's own
    // account id, which the actions read to decide whose rows a user may
    // touch: a caller's number must not become it after the loop.
    std::map<str, str>& variables = request.session->variables;
    auto login = variables.find("name");
    bool had_login = login != variables.end();
    str login_account = had_login ? login->second : str();
    run_loop(request, arguments, body, group);
    // The expansion had the whole request in hand, so the session is tested again and its
    // variables are reached afresh, not through the reference taken before the loop.
    if (request.session == nullptr)
        return;
    if (had_login)
        request.session->variables["name"] = login_account;
    else
        request.session->variables.erase("name");
}
