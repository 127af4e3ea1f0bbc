// webadmin/single_logins.cpp -- trusted-address, console and single-request
// logins (see the header).
#include "webadmin/single_logins.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "accounts/languages.h"
#include "accounts/user_change_columns.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "security/md5.h"
#include "security/secret_compare.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "web/web_hooks.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/login_guard.h"
#include "webadmin/login_names.h"

namespace {

// Signs web requests in without the login form. Each entry point expects ctrl_run_mutex to be held
// and builds an http_session, with its level and variables, under a new id. The trusted-address
// and console logins keep that session and send a redirect carrying the id. The Basic and
// form-post logins enter it in http_session_map, point the request at the entry, do the work and
// then remove it. The console and form-post logins ask login_may_try before comparing a secret and
// report the outcome to the guard, while Basic leaves the check to authenticate_request.
str request_header(const http_request& request, const char* name)
{
    return request.request_head.header_value(name, ':', " \t");
}

// One of the lines (LF-separated, CR dropped) is exactly the text; a line
// holding two addresses matches neither.
bool is_listed_line(const str& list, const str& text)
{
    int start = 0;
    // start may equal the length when the list ends in LF; the rest is then empty, no LF is found
    // and the loop returns false.
    while (start <= list.length()) {
        str rest = list.substr(start);
        int end = rest.find(str("\n"));
        str line = (end < 0 ? rest : rest.left(end)).trim_right('\r');
        // Blank lines are passed over, so an empty text never matches, not even in an empty list.
        if (!line.empty() && line == text)
            return true;
        if (end < 0)
            return false;
        start += end + 1;
    }
    return false;
}

// Removes the one-request session; the request forgets it.
void end_single_request_session(http_request& request, const str& id)
{
    // The request still points at the erased entry until the next line clears it, so nothing may
    // use request.session in between.
    http_session_map.erase(id);
    request.session = nullptr;
    request.session_id = str();
}

}

// Compares the peer's address text with the pw_trusted lines; no name or password is asked for,
// and false leaves the request unanswered for the caller.
bool trusted_address_login(http_request& request, const str& page)
{
    expect_ctrl_run_mutex();
    str peer = request.peer_text();
    if (!is_listed_line(get_setting(setting_pw_trusted), peer))
        return false;
    http_session session;
    session.level = level_system_admin;
    session.variables["lang"] = get_system_web_language();
    session.variables["admin"] = "true";
    // A domain is preselected only when there is exactly one; with two or more the session starts
    // without the "domain" variable.
    if (domains.row_count() == 1)
        session.variables["domain"] = str(domains.first_row_id(), 0);
    str id = new_http_session_id();
    // The session id stays out of the logs: it is the login itself.
    str text = str::format("Administrator logged in from %s", peer);
    log_to_syslog(text);
    if (log_enabled(5, 4))
        log_message(5, 4, text, str::null);
    // The session is entered before the redirect is sent, since the browser's next request arrives
    // with this id and has to find it.
    create_http_session(request, session, id);
    request.send_redirect(page.empty() ? session_start_page(level_system_admin) : page, id);
    return true;
}

// Resolves the typed name to an account, asks the guard, compares web_pass, and only then enters a
// session. Both refusals send the same 404 text, so the answer does not say whether the name, the
// password or the guard was the reason.
void console_login(http_request& request, const std::map<str, str>& query)
{
    expect_ctrl_run_mutex();
    str login_account = form_field(query, "login_account");
    str user = login_account.field(0, '@');
    str domain_name = login_account.contains('@') ? login_account.fields_from(1, '@')
                                                  : host_name_of(request_header(request, "Host"));
    int domain = find_domain(domain_name);
    int account = domain == 0 ? 0 : find_account(domain, user, false);
    // A name that resolves is guarded by its account, so different spellings of one account share
    // a key; an unknown name is guarded by the text typed plus the domain.
    str key = account != 0 ? login_guard_account_key(account) : login_guard_name_key(user + "@" + domain_name);
    if (!login_may_try(request, key)) {
        request.send_error("404 Not found", "Username or password are not correct");
        return;
    }
    str secret = account == 0 ? str() : get_extension_field(account, column::web_pass);
    // An unknown account and an account without web_pass both arrive here with an empty secret.
    // The empty test must stay, or an empty login_password would equal it.
    if (secret.empty() || !secrets_equal(secret, form_field(query, "login_password"))) {
        refuse_login(request, key);
        request.send_error("404 Not found", "Username or password are not correct");
        return;
    }
    login_succeeded(request);
    http_session session;
    session.level = level_user;
    session.variables["lang"] = get_account_web_language(account);
    session.variables["id"] = str(account, 0);
    // The login's own account, as a form login keeps it: the account form
    // lets a user session store only that account.
    session.variables["name"] = str(account, 0);
    session.variables["domain"] = str(domain, 0);
    session.variables["login_name"] = login_account;
    session.variables["type"] = "pac";
    choose_session_language(session);
    str id = new_http_session_id();
    add_http_session(id, session, 60);
    count_http_session_login("pac");
    request.send_redirect("pac_user.htm", id);
}

// Authenticates the request, applies at most one column change, serves the page and drops the
// session, all within this call. No redirect is sent and the client is given no session id to come
// back with.
bool basic_login(http_request& request, const str& page, const std::map<str, str>& query)
{
    expect_ctrl_run_mutex();
    // The header wins; the "authorization" field of the query is read only when the header is
    // absent or empty.
    str credentials = request_header(request, "Authorization");
    if (credentials.empty())
        credentials = form_field(query, "authorization");
    int account = 0, domain = 0;
    // Account and domain are filled in by reference; only the account is used below.
    if (!authenticate_request(request, credentials, account, domain)) {
        // Refused credentials get the challenge again (after the pause of
        // authenticate_request), not the login page: the client asked for
        // Basic and is no browser session.
        request.send_unauthorized(setting_catalogue_entry(setting_app_product).default_value);
        if (credentials.empty() && log_enabled(10, 8))
            log_message(10, 8, "No Auth: Challenge the sender", str::null);
        return true;
    }
    http_session session;
    session.level = level_user;
    session.variables["lang"] = get_account_web_language(account);
    choose_session_language(session);
    session.variables["id"] = str(account, 0);
    // The second word of the request line without its leading slashes: "GET /a.htm HTTP/1.1" gives
    // "a.htm". A query string in the target stays part of it.
    session.variables["filename"] = request.request_head.line(0).field(1, ' ').trim_left('/');
    session.variables["host"] = request_header(request, "Host");
    session.variables["scheme"] = request.https ? "https://" : "http://";
    session.variables["user"] = str(account, 0);
    session.variables["ext"] = users.get(account, column::id);
    session.arguments = query;
    str id = new_http_session_id();
    // The request must point at the map's entry, not at the local session, which ends with this
    // function. Once copied, changes to the local one no longer reach the request.
    http_session& stored = http_session_map[id];
    stored = session;
    request.session = &stored;
    request.session_id = id;
    // An optional "name" and "value" pair in the query sets one column of the account. It is
    // applied before the page is served, so the page is built after the change.
    str column = form_field(query, "name");
    if (!column.empty()) {
        // Both tests must hold: the account is an extension and the column is on the permitted
        // list. Otherwise the change is dropped with a log line, and the page is still served.
        if (is_extension_account(account) && single_request_column_allowed(column))
            set_extension_field(account, column, form_field(query, "value"));
        else if (log_enabled(5, 3))
            log_message(5, 3, str::format("Basic login of %s may not change %s", get_account_name(account), column),
                        str::null);
    }
    web_serve_file(request, page, str());
    end_single_request_session(request, id);
    return true;
}

// Checks the administrator's name and password sent with the post itself, then runs the form
// actions of the page named by "file" in a session that ends with the call.
void credentialed_form_post(http_request& request, std::map<str, str>& query)
{
    expect_ctrl_run_mutex();
    request.close_after_sending = true;
    str user = get_setting(setting_pw_user);
    str stored = get_setting(setting_pw_pass);
    str file = form_field(query, "file");
    str named = form_field(query, "user");
    // The administrator's key is used only when a name is configured and the posted one equals it;
    // other names get their own key, so guesses at them do not count against the administrator.
    str key = !user.empty() && named == user ? login_guard_admin_key() : login_guard_name_key(named);
    bool ok = login_may_try(request, key);
    if (ok) {
        // An unset pw_user, an unset pw_pass or a missing "file" refuses the request before the
        // digests are compared, so empty settings never match empty fields.
        ok = !user.empty() && !stored.empty() && !file.empty() && named == user &&
             secrets_equal(md5_hex(form_field(query, "pass")), stored.to_lower());
        if (ok)
            login_succeeded(request);
        else
            refuse_login(request, key);
    }
    if (!ok) {
        request.send_error("404 Not Found", "Please use parameters \"user\", \"pass\" and \"file\" to provide "
                                            "credentals and to specify which file to fetch");
        return;
    }
    http_session session;
    session.level = level_system_admin;
    session.variables["lang"] = get_system_web_language();
    session.variables["type"] = "admin";
    // Domain and account are optional. An unknown domain leaves both out of the session, and an
    // unknown account leaves only the domain; the actions run either way.
    int domain = find_domain(form_field(query, "domain"));
    if (domain != 0) {
        session.variables["domain"] = str(domain, 0);
        str name = form_field(query, "account");
        int account = name.empty() ? 0 : find_account(domain, name, false);
        if (account != 0) {
            session.variables["id"] = str(account, 0);
            session.variables["ext"] = users.get(account, column::id);
            session.variables["name"] = str(account, 0);
        }
    }
    choose_session_language(session);
    str id = new_http_session_id();
    http_session& entered = http_session_map[id];
    entered = session;
    request.session = &entered;
    request.session_id = id;
    web_process_form(request, file, query);
    // Must follow the form actions, which work through request.session; without it a system
    // administrator's session would stay in the map after the request.
    end_single_request_session(request, id);
}
