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
#include "security/md5.h"
#include "security/secret_compare.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "web/web_hooks.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/login_names.h"

namespace {

const char* const kind_words[] = {"administrator", "domain", "user", "console"};
const char* const start_pages[] = {"reg_index.htm", "dom_index.htm", "usr_index.htm", "usr_monitor.htm"};

str request_host_name(const http_request& request)
{
    return host_name_of(request.request_head.header_value("Host", ':', " \t"));
}

// The value after "session=" of the Cookie header, quotes removed.
str cookie_value(const http_request& request)
{
    return request.request_head.header_value("Cookie", ':', " \t").get_param("session", ';');
}

// The check value of a remembered login. The administrator's secret is the
// MD5 hex of his password, as pw_pass stores it, so that a restore can
// verify it without the password.
str remembered_check(const str& name, const str& secret, const str& id)
{
    return md5_hex(name + ":" + secret + ":" + id);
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

// A word that may stand in the cookie's value: no blank, control byte,
// quote, ';' or ','.
bool cookie_word(const str& word)
{
    for (int i = 0; i < word.length(); i++) {
        int c = word.at(i);
        if (c <= ' ' || c == '"' || c == ';' || c == ',' || c == 127)
            return false;
    }
    return !word.empty();
}

void log_wrong_password(http_request& request, http_session& session)
{
    session.variables["wrong_password"] = "true";
    if (log_enabled(5, 3))
        log_message(5, 3, "Login attempt with wrong password", str::null);
    refuse_login(request);
}

void log_admin_login(const http_request& request, const str& id)
{
    str text = str::format("Administrator logged in from %s (session=%s)", request.peer_text(), id);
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

// Logs the session in as the account when the typed password is its secret.
void log_in_account(http_request& request, http_session& session, const str& login_account, const str& password,
                    const str& login_type, const str& language)
{
    int account = 0, domain = 0;
    str address = login_to_address(login_account, request_host_name(request));
    bool found = find_account_by_uri_text(address, account, domain);
    if (!found) {
        if (!login_account.empty())
            log_wrong_password(request, session);
        return;
    }
    str admin_flag;
    str secret = account_secret(account, domain, login_account, admin_flag);
    if (secret.empty() || password.empty() || !secrets_equal(secret, password)) {
        log_wrong_password(request, session);
        return;
    }
    session.variables["name"] = str(account, 0);
    session.variables["domain"] = str(domain, 0);
    session.variables["admin"] = admin_flag;
    str user_language = get_account_web_language(account);
    if ((login_type == "auto" || login_type == "domain") && admin_flag == "true") {
        session.level = 1;
        session.variables["lang"] = language.empty() ? get_domain_web_language(domain) : language;
    } else if (login_type == "auto" || login_type == "user") {
        session.level = 2;
        session.variables["id"] = str(account, 0);
        session.variables["ext"] = users.get(account, column::id);
        session.variables["lang"] = language.empty() ? user_language : language;
    } else if (login_type == "console") {
        session.level = 3;
        session.variables["id"] = str(account, 0);
        session.variables["user"] = str(account, 0);
        session.variables["ext"] = users.get(account, column::id);
        session.variables["lang"] = language.empty() ? user_language : language;
    } else {
        return;
    }
    choose_session_language(session);
}

}

str session_kind_word(int level)
{
    return level >= 0 && level < 4 ? str(kind_words[level]) : str();
}

str session_start_page(int level)
{
    return level >= 0 && level < 4 ? str(start_pages[level]) : str();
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
    str cookie_secret = password;
    bool admin_type = login_type == "auto" || login_type == "system";
    if (admin_type && login_account == get_setting(setting_pw_user) && admin_password_matches(request, password)) {
        log_admin_login(request, id);
        session.level = 0;
        session.variables["admin"] = "true";
        session.variables["lang"] = language.empty() ? get_system_web_language() : language;
        choose_session_language(session);
        page = "reg_index.htm";
        if (login_type == "auto" && domains.row_count() == 1) {
            session.variables["domain"] = str(domains.first_row_id(), 0);
            page = "dom_index.htm";
        }
        cookie_secret = md5_hex(password);
    } else {
        log_in_account(request, session, login_account, password, login_type, language);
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
    if (current->level >= 4) {
        if (!login_account.empty())
            current->variables["error_password"] = "true";
        web_serve_file(request, "login.htm", str());
        return;
    }
    if (page.empty())
        page = session_start_page(current->level);
    str value = id;
    if (form_field(query, "login_cookie") == "true" && cookie_word(login_account) &&
        cookie_word(request_host_name(request)))
        value = str::format("\"%s %s %s %s\"; expires=\"%s\"; path=\"/\"; domain=\".%s\"", id, login_account,
                            session_kind_word(current->level), remembered_check(login_account, cookie_secret, id),
                            http_date(get_setting_int(setting_cookie_duration)), request_host_name(request));
    request.send_redirect(page, value);
}

bool restore_remembered_login(http_request& request)
{
    expect_ctrl_run_mutex();
    str value = cookie_value(request);
    str id = value.field(0, ' ');
    str name = value.field(1, ' ');
    str kind = value.field(2, ' ');
    str check = value.field(3, ' ');
    if (id.length() != 20 || kind.empty())
        return false;
    if (log_enabled(5, 5))
        log_message(5, 5, str::format("Restoring existing session %s", id), str::null);
    http_session session;
    int account = 0, domain = 0;
    str secret;
    if (kind == "administrator") {
        if (name == get_setting(setting_pw_user))
            secret = get_setting(setting_pw_pass).to_lower();
    } else {
        account = find_account_by_address(login_to_address(name, request_host_name(request)), false);
        domain = account == 0 ? 0 : get_account_domain(account);
        str admin_flag;
        if (account != 0)
            secret = account_secret(account, domain, name, admin_flag);
    }
    int level = -1;
    for (int i = 0; i < 4; i++)
        if (kind == kind_words[i])
            level = i;
    if (level < 0 || secret.empty() || !secrets_equal(remembered_check(name, secret, id), check)) {
        if (log_enabled(5, 5))
            log_message(5, 5, "Session could not be restored", str::null);
        return false;
    }
    session.level = level;
    if (level == 0) {
        session.variables["lang"] = get_system_web_language();
        session.variables["admin"] = "true";
    } else if (level == 1) {
        session.variables["lang"] = get_domain_web_language(domain);
        session.variables["name"] = str(account, 0);
        session.variables["domain"] = str(domain, 0);
    } else {
        session.variables["lang"] = get_account_web_language(account);
        session.variables["id"] = str(account, 0);
        session.variables["ext"] = users.get(account, column::id);
        session.variables["name"] = str(account, 0);
        session.variables["domain"] = str(domain, 0);
    }
    create_http_session(request, session, id);
    return true;
}

void process_logout(http_request& request, const str& page)
{
    expect_ctrl_run_mutex();
    str id = request.session_id;
    bool console = page == "pac_logout.htm";
    web_serve_file(request, console ? page : str("login.htm"), str());
    http_session* session = find_http_session(id);
    if (session == nullptr)
        return;
    str allow = session->variable("allow");
    str type = session->variable("type");
    session->level = 4;
    session->variables.clear();
    session->arguments.clear();
    session->variables["allow"] = allow;
    if (console)
        session->variables["type"] = type;
    session->variables["lang"] = get_system_web_language();
    choose_session_language(*session);
    arm_http_session_expiry(id, console ? 5 : 60);
}
