// webadmin/login_names.cpp -- login names and credentials (see the header).
#include "webadmin/login_names.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/encoding.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "security/md5.h"
#include "security/secret_compare.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "webadmin/login_guard.h"

// Resolves login names to accounts and checks web credentials, leaving pauses and failure counts
// to the login guard. authenticate_request tries the client certificate first, then splits the
// Basic value into name, domain and password and looks up the account, which also gives the
// guard's key. login_may_try has to run before a password is compared, and the result is then
// reported as a success or a failure. That guard state is shared between connections, so the login
// steps expect ctrl_run_mutex.
str host_name_of(const str& host)
{
    // An IPv6 literal contains colons itself: the plain port cut below would reduce "[::1]:443" to
    // "[".
    if (host.left(1) == "[") {
        int end = host.find(str("]"));
        // In "[::1]:443" the closing bracket is at offset 4, so three characters from offset 1
        // give "::1". Without a closing bracket the rest of the text is taken.
        return end < 0 ? host.substr(1) : host.substr(1, end - 1);
    }
    return host.field(0, ':');
}

str login_to_address(const str& name, const str& domain_name)
{
    if (name.empty() || name.contains('@'))
        return name;
    if (name.length() <= 5)
        return str::format("%s@%s", name, domain_name);
    // The domain is passed to the normalization, so the same digits are tried afresh for each
    // domain. The lowest place in the row order wins when two domains have an account with the
    // number.
    for (int domain = domains.first_row_id(); domain > 0; domain = domains.next_row_id(domain)) {
        str number = normalize_phone_number(domain, name);
        // A result without "+" is not a full number in this domain, so it is not looked up there.
        if (number.left(1) != "+")
            continue;
        int account = find_account(domain, number, false);
        if (account != 0)
            return get_account_address(account);
    }
    // No domain knows the number: the name is still completed with the given domain, so an address
    // returned here need not belong to an account.
    return str::format("%s@%s", name, domain_name);
}

str domain_login_secret(int domain_id, const str& login_name)
{
    if (login_name.length() <= 5 || login_name.contains('@'))
        return str();
    str secret = domains.get(domain_id, column::prov_pass);
    if (secret.empty() || secrets_equal(secret, get_setting(setting_domain_prov_pass)))
        return str();
    return secret;
}

bool admin_password_matches(const http_request& request, const str& typed)
{
    str stored = get_setting(setting_pw_pass);
    // An empty setting is not the MD5 of an empty password, so the comparison below could not
    // accept one; this case needs its own answer.
    if (stored.empty())
        return typed.empty() && is_loopback_address(request.peer_address());
    return secrets_equal(md5_hex(typed), stored.to_lower());
}

bool login_may_try(http_request& request, const str& account_key)
{
    expect_ctrl_run_mutex();
    rtimestamp now = rtimestamp::now();
    if (login_guard_may_try(request.peer_address(), account_key, now))
        return true;
    // The last argument is false so that a try during the pause adds to the address's count
    // without starting the pause anew.
    login_guard_failed(request.peer_address(), account_key, now, false);
    return false;
}

void refuse_login(http_request& request, const str& account_key)
{
    expect_ctrl_run_mutex();
    // Count and pause are recorded before slowdown, which waits with the lock released: another
    // connection trying the same pair meanwhile already finds it paused.
    login_guard_failed(request.peer_address(), account_key, rtimestamp::now(), true);
    request.slowdown(login_failure_pause_seconds);
}

void login_succeeded(http_request& request)
{
    expect_ctrl_run_mutex();
    login_guard_succeeded(request.peer_address());
}

// Step 1: a client certificate whose name is a `macs` row.
static bool authenticate_by_certificate(http_request& request, int& out_account, int& out_domain)
{
    if (!request.https)
        return false;
    str name = request.tls_session.client_certificate_domain();
    if (name.empty())
        return false;
    int row = macs.find_row(column::adr, name.to_upper());
    if (row == 0)
        return false;
    // The outputs are written only once a row is found, so a failed certificate step leaves the
    // zeros set by authenticate_request.
    out_account = macs.get(row, column::user).to_int();
    out_domain = get_account_domain(out_account);
    if (log_enabled(13, 7))
        log_message(13, 7, str::format("User %s authenticated by client certificate", get_account_address(out_account)),
                    str::null);
    return true;
}

bool authenticate_request(http_request& request, const str& authorization, int& out_account, int& out_domain)
{
    expect_ctrl_run_mutex();
    out_account = 0;
    out_domain = 0;
    if (authenticate_by_certificate(request, out_account, out_domain)) {
        login_succeeded(request);
        return true;
    }
    str decoded = base64_decode(authorization.trim(str(" \t")).field(1, ' '));
    // The first colon separates the two, so a password may contain colons: "40:a:b" gives user
    // "40" and password "a:b".
    int colon = decoded.find(str(":"));
    str user = colon < 0 ? decoded : decoded.left(colon);
    str password = colon < 0 ? str() : decoded.substr(colon + 1);
    str login = user.field(0, ';');
    str parameter_domain = user.fields_from(1, ';').get_param("domain", ';');
    str local_name = login.field(0, '@');
    str domain_name = !parameter_domain.empty() ? parameter_domain
                      : login.contains('@')     ? login.fields_from(1, '@')
                                                : host_name_of(request.request_head.header_value("Host", ':', " \t"));
    out_domain = find_domain(domain_name);
    out_account = out_domain == 0 ? 0 : find_account(out_domain, local_name, false);
    // A found account is keyed by its row, so different spellings of its name share one pause. An
    // unknown name is keyed as typed and can be paused too.
    str key = out_account != 0 ? login_guard_account_key(out_account)
                               : login_guard_name_key(local_name + "@" + domain_name);
    if (!login_may_try(request, key))
        return false;
    if (out_account == 0) {
        // An empty name in a known domain is counted but starts no pause and does not hold up the
        // request.
        if (out_domain != 0 && local_name.empty()) {
            login_guard_failed(request.peer_address(), key, rtimestamp::now(), false);
        } else {
            refuse_login(request, key);
        }
        return false;
    }
    str web_pass = get_extension_field(out_account, column::web_pass);
    // An unset web_pass must not match an empty typed password, hence the test before the
    // comparison.
    bool right = !web_pass.empty() && secrets_equal(web_pass, password);
    str domain_secret = domains.get(out_domain, column::prov_pass);
    // The domain's prov_pass is a second accepted password, unless it is empty or still equals the
    // default setting.
    if (!right && !domain_secret.empty() && !secrets_equal(domain_secret, get_setting(setting_domain_prov_pass)) &&
        secrets_equal(domain_secret, password))
        right = true;
    if (right) {
        login_succeeded(request);
        return true;
    }
    // The outputs keep the account and domain found, so a caller must go by the return value and
    // not by a nonzero account.
    refuse_login(request, key);
    return false;
}
