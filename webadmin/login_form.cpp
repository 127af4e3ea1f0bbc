// webadmin/login_form.cpp -- the login form, remembered logins and logout
// (see the header).
#include "webadmin/login_form.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "accounts/languages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "security/secret_compare.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "web/web_hooks.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/login_guard.h"
#include "webadmin/login_names.h"
#include "webadmin/remembered_login.h"

namespace {

const char* const kind_words[level_none] = {"administrator", "domain", "user", "console"};

str request_host_name(const http_request& request)
{
    return host_name_of(request.request_head.header_value("Host", ':', " \t"));
}

// The value after "session=" of the Cookie header, quotes removed.
str cookie_value(const http_request& request)
{
    return request.request_head.header_value("Cookie", ':', " \t").get_param("session", ';');
}

// The account's secret for a login by that name: its web password for an
// extension, else the domain's provisioning password where it may stand in.
str account_secret(int account, int domain, const str& login_name, str& out_admin_flag)
{
    if (is_extension_account(account)) {
        out_admin_flag = get_extension_field(account, column::admin);
        return get_extension_field(account, column::web_pass);
    }
    out_admin_flag = "true";
    return domain_login_secret(domain, login_name);
}

// The secret behind a remembered login of the level, as the rows stand now;
// empty when they do not allow that level to the name (a domain login needs
// the account's admin flag, the administrator's needs a password).
str remembered_secret(int level, const str& name, int account, int domain)
{
    if (level == level_system_admin)
        return name == get_setting(setting_pw_user) ? get_setting(setting_pw_pass).to_lower() : str();
    if (level < level_system_admin || level >= level_none || account == 0)
        return str();
    str admin_flag;
    str secret = account_secret(account, domain, name, admin_flag);
    if (level == level_domain_admin && admin_flag != "true")
        return str();
    return secret;
}

unsigned wall_seconds()
{
    return (unsigned)(walltime_now().ms / 1000);
}

// The Set-Cookie value of a remembered login: the value alone quoted, then
// its expiry.
str remembered_cookie_header(const remembered_cookie& cookie)
{
    return str::format("\"%s\"; Expires=%s", format_remembered_cookie(cookie),
                       http_date_at((long long)cookie.expiry, true));
}

// A remembered login of the session just logged in under id; empty when the
// name cannot stand in a cookie or the rows leave no secret behind it.
str make_remembered_cookie(const http_session& session, const str& id, const str& login_account)
{
    int account = session.level == level_system_admin ? 0 : session.number("name");
    str secret = remembered_secret(session.level, login_account, account, session.number("domain"));
    remembered_cookie cookie;
    cookie.id = id;
    cookie.name = login_account;
    cookie.kind = session_kind_word(session.level);
    cookie.expiry = wall_seconds() + (unsigned)get_setting_int(setting_cookie_duration);
    cookie.generation = remembered_generation(account);
    cookie.tag = remembered_cookie_tag(cookie, account, secret);
    // Only a value that reads back the same is handed out (a name with a
    // blank or a quote cannot stand in the cookie).
    remembered_cookie check;
    if (secret.empty() || !parse_remembered_cookie(format_remembered_cookie(cookie), check) || check.name != cookie.name)
        return str();
    return remembered_cookie_header(cookie);
}

void log_wrong_password(http_request& request, http_session& session, const str& key)
{
    session.variables["wrong_password"] = "true";
    if (log_enabled(5, 3))
        log_message(5, 3, "Login attempt with wrong password", str::null);
    refuse_login(request, key);
}

void log_admin_login(const http_request& request)
{
    // The session id stays out of the logs: it is the login itself.
    str text = str::format("Administrator logged in from %s", request.peer_text());
    log_to_syslog(text);
    if (log_enabled(5, 4))
        log_message(5, 4, text, str::null);
}

// The form's login account: with login_extension, the account whose "+1"
// alias is the login account's digits, written as extension@domain.
str rewrite_login_account(const str& account, const str& extension)
{
    if (extension.empty())
        return account;
    str digits;
    for (int i = 0; i < account.length(); i++)
        if (account.at(i) >= '0' && account.at(i) <= '9')
            digits.append((char)account.at(i));
    int alias = user_alias.find_row(column::name, str::format("+1%s", digits));
    int user = alias == 0 ? 0 : user_alias.get(alias, column::user).to_int();
    if (user == 0 || users.get(user, column::disabled) == "true")
        return account;
    return str::format("%s@%s", extension, get_domain_name(get_account_domain(user)));
}

// Logs the session in as the account (found by the caller, 0 when not) when
// the typed password is its secret.
void log_in_account(http_request& request, http_session& session, int account, int domain, const str& key,
                    const str& login_account, const str& password, const str& login_type, const str& language)
{
    if (account == 0) {
        if (!login_account.empty())
            log_wrong_password(request, session, key);
        return;
    }
    str admin_flag;
    str secret = account_secret(account, domain, login_account, admin_flag);
    if (secret.empty() || password.empty() || !secrets_equal(secret, password)) {
        log_wrong_password(request, session, key);
        return;
    }
    session.variables["name"] = str(account, 0);
    session.variables["domain"] = str(domain, 0);
    session.variables["admin"] = admin_flag;
    str user_language = get_account_web_language(account);
    if ((login_type == "auto" || login_type == "domain") && admin_flag == "true") {
        session.level = level_domain_admin;
        session.variables["lang"] = language.empty() ? get_domain_web_language(domain) : language;
    } else if (login_type == "auto" || login_type == "user") {
        session.level = level_user;
        session.variables["id"] = str(account, 0);
        session.variables["ext"] = users.get(account, column::id);
        session.variables["lang"] = language.empty() ? user_language : language;
    } else if (login_type == "console") {
        session.level = level_console;
        session.variables["id"] = str(account, 0);
        session.variables["user"] = str(account, 0);
        session.variables["ext"] = users.get(account, column::id);
        session.variables["lang"] = language.empty() ? user_language : language;
    } else {
        return;
    }
    choose_session_language(session);
}

// The logged-in session moves to a new id made here, so that an id the
// visitor held before (perhaps planted) opens nothing. Gives the new id.
str renew_session_id(http_request& request, const str& old_id)
{
    http_session* old_session = find_http_session(old_id);
    old_session->expiry.cancel();
    http_session moved = *old_session;
    http_session_map.erase(old_id);
    str id = new_http_session_id();
    request.session = &add_http_session(id, moved, http_session_timeout_seconds());
    request.session_id = id;
    return id;
}

// The account of a logged-in session whose remembered logins end with it
// (0: the system administrator); -1 for none.
int session_account(const http_session& session)
{
    if (session.level == level_system_admin)
        return 0;
    if (session.level == level_domain_admin)
        return session.number("name");
    if (session.level == level_user || session.level == level_console)
        return session.number("id") != 0 ? session.number("id") : session.number("name");
    return -1;
}

}

str session_kind_word(int level)
{
    return level >= level_system_admin && level < level_none ? str(kind_words[level]) : str();
}

void process_login_form(http_request& request, const std::map<str, str>& query)
{
    expect_ctrl_run_mutex();
    str id = request.session_id;
    http_session& session = *request.session;
    str password = form_field(query, "login_password");
    str login_type = form_field(query, "login_type");
    str language = form_field(query, "lang");
    str login_account = rewrite_login_account(form_field(query, "login_account"),
                                              form_field(query, "login_extension"));
    // The typed password stays out of the session: pages never need it.
    if (!form_field(query, "login").empty()) {
        session.variables["login_account"] = login_account;
        session.variables["error_password"] = str();
        session.variables["login_name"] = login_account;
    }
    session.variables["reg_prefix"] = "reg_";
    session.variables["dom_prefix"] = "dom_";
    session.variables["usr_prefix"] = "usr_";
    str page;
    bool admin_name = (login_type == "auto" || login_type == "system") && login_account == get_setting(setting_pw_user);
    int account = 0, domain = 0;
    if (!find_account_by_uri_text(login_to_address(login_account, request_host_name(request)), account, domain))
        account = domain = 0;
    str key = admin_name         ? login_guard_admin_key()
              : account != 0     ? login_guard_account_key(account)
                                 : login_guard_name_key(login_account);
    if (!login_may_try(request, key)) {
        // A try while an earlier failure of the pair pays its pause: the
        // same page at once, the password unread.
        session.variables["wrong_password"] = "true";
        if (log_enabled(5, 3))
            log_message(5, 3, "Login attempt with wrong password", str::null);
    } else if (admin_name && admin_password_matches(request, password)) {
        log_admin_login(request);
        session.level = level_system_admin;
        session.variables["admin"] = "true";
        session.variables["lang"] = language.empty() ? get_system_web_language() : language;
        choose_session_language(session);
        page = session_start_page(level_system_admin);
        if (login_type == "auto" && domains.row_count() == 1) {
            // The only domain's administration is where its administrator starts.
            session.variables["domain"] = str(domains.first_row_id(), 0);
            page = session_start_page(level_domain_admin);
        }
    } else {
        log_in_account(request, session, account, domain, key, login_account, password, login_type, language);
    }
    // The pause after a refusal released the lock: the session may be gone,
    // and the reference to it with it.
    http_session* current = find_http_session(id);
    if (current == nullptr) {
        if (log_enabled(5, 5))
            log_message(5, 5, "Session expired during waiting", str::null);
        request.send_response(204, "No Content", "text/html", str());
        return;
    }
    request.session = current;
    if (current->level >= level_none) {
        if (!login_account.empty())
            current->variables["error_password"] = "true";
        web_serve_file(request, "login.htm", str());
        return;
    }
    login_succeeded(request);
    str new_id = renew_session_id(request, id);
    if (page.empty())
        page = session_start_page(request.session->level);
    str value = new_id;
    if (form_field(query, "login_cookie") == "true") {
        str remembered = make_remembered_cookie(*request.session, new_id, login_account);
        if (!remembered.empty())
            value = remembered;
    }
    request.send_redirect(page, value);
}

bool restore_remembered_login(http_request& request)
{
    expect_ctrl_run_mutex();
    str value = cookie_value(request);
    str old_id = value.field(0, ' ');
    str name = value.field(1, ' ');
    str kind = value.field(2, ' ');
    if (old_id.length() != 20 || kind.empty())
        return false;
    if (log_enabled(5, 5))
        log_message(5, 5, str::format("Restoring existing session %s", old_id), str::null);
    int level = -1;
    for (int i = level_system_admin; i < level_none; i++)
        if (kind == kind_words[i])
            level = i;
    int account = 0, domain = 0;
    if (level != level_system_admin) {
        account = find_account_by_address(login_to_address(name, request_host_name(request)), false);
        domain = account == 0 ? 0 : get_account_domain(account);
    }
    str key = level == level_system_admin ? login_guard_admin_key()
              : account != 0 ? login_guard_account_key(account)
                             : login_guard_name_key(name);
    remembered_cookie cookie;
    bool parsed = parse_remembered_cookie(value, cookie);
    if (!login_may_try(request, key)) {
        if (log_enabled(5, 5))
            log_message(5, 5, "Session could not be restored", str::null);
        return false;
    }
    str secret = remembered_secret(level, name, account, domain);
    if (!parsed || secret.empty() || !remembered_cookie_genuine(cookie, account, secret)) {
        // Made by someone else, altered, or no longer allowed by the rows (a
        // changed password, a removed account or admin flag): a failed login.
        if (log_enabled(5, 5))
            log_message(5, 5, "Session could not be restored", str::null);
        refuse_login(request, key);
        return false;
    }
    if (cookie.generation != remembered_generation(account) || cookie.expiry < wall_seconds()) {
        // Ours, but ended by a logout or expired: no guess.
        if (log_enabled(5, 5))
            log_message(5, 5, "Session could not be restored", str::null);
        return false;
    }
    http_session session;
    session.level = level;
    if (level == level_system_admin) {
        session.variables["lang"] = get_system_web_language();
        session.variables["admin"] = "true";
    } else if (level == level_domain_admin) {
        session.variables["lang"] = get_domain_web_language(domain);
        session.variables["name"] = str(account, 0);
        session.variables["domain"] = str(domain, 0);
        session.variables["admin"] = "true";
    } else {
        session.variables["lang"] = get_account_web_language(account);
        session.variables["id"] = str(account, 0);
        session.variables["ext"] = users.get(account, column::id);
        session.variables["name"] = str(account, 0);
        session.variables["domain"] = str(domain, 0);
        if (level == level_console)
            session.variables["user"] = str(account, 0);
    }
    // The id is always made here; the browser learns it from the renewed
    // cookie, which keeps the expiry it had.
    str id = new_http_session_id();
    create_http_session(request, session, id);
    login_succeeded(request);
    cookie.id = id;
    cookie.tag = remembered_cookie_tag(cookie, account, secret);
    request.send_redirect(session_start_page(level), remembered_cookie_header(cookie));
    return true;
}

void process_logout(http_request& request, const str& page)
{
    expect_ctrl_run_mutex();
    str id = request.session_id;
    bool console = page == "pac_logout.htm";
    // The logout ends the session itself and every remembered login of its
    // account, so that neither the id nor a kept cookie opens anything.
    int account = session_account(*request.session);
    if (account >= 0)
        end_remembered_logins(account);
    web_serve_file(request, console ? page : str("login.htm"), str());
    // Serving may have released the lock: look the session up again.
    if (find_http_session(id) != nullptr)
        remove_http_session(id);
}
