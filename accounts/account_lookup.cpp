// accounts/account_lookup.cpp -- account lookups by name, address and URI (see
// the header).
#include "accounts/account_lookup.h"

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"

// Turns names, addresses and URIs into account ids. These lookups first find a `user_alias` row,
// then pass it to enabled_alias_account, which gives 0 for a disabled account. Address and URI
// lookups get the domain from the host before looking for the user part in it. The two extension
// lookups at the end check the account type instead.
static const str column_user = "user";

// The account of an alias row, 0 when there is none or it is disabled.
static int enabled_alias_account(int alias_row)
{
    if (alias_row == 0)
        return 0;
    int account_id = user_alias.cell(alias_row, column_user).to_int();
    return is_account_disabled(account_id) ? 0 : account_id;
}

int find_account_by_alias_any_domain(const str& name)
{
    return enabled_alias_account(user_alias.find_row(column::name, name));
}

int find_account(int domain_id, const str& name, bool search_all)
{
    int alias_row = find_domain_alias_row(domain_id, name);
    // Any row found here settles the answer, so a disabled account's name does not fall through to
    // the same name in another domain.
    if (alias_row != 0)
        return enabled_alias_account(alias_row);
    return search_all ? find_account_by_alias_any_domain(name) : 0;
}

bool split_account_address(const str& address, str& out_user, str& out_host)
{
    str rest = address.trim_left('@');
    int at = rest.find("@");
    // Leading "@" signs are gone by now, so this catches text with no "@" after the user.
    if (at <= 0)
        return false;
    out_user = rest.left(at);
    // "@@bob@@pbx@x" gives user "bob"; the rest "@@pbx@x" is trimmed to "pbx@x" and cut to host
    // "pbx". "bob@" succeeds with an empty host, which callers must test.
    out_host = rest.substr(at).trim_left('@');
    int host_end = out_host.find("@");
    if (host_end >= 0)
        out_host = out_host.left(host_end);
    return true;
}

int find_account_by_address(const str& address, bool search_all)
{
    str user, host;
    if (!split_account_address(address, user, host) || host.empty())
        return 0;
    int domain_id = find_domain(host);
    if (domain_id != 0) {
        int alias_row = find_domain_alias_row(domain_id, user);
        if (alias_row != 0)
            return enabled_alias_account(alias_row);
    }
    return search_all ? find_account_by_alias_any_domain(user) : 0;
}

bool find_account_by_uri(const sip_uri& uri, int& out_account_id, int& out_domain_id)
{
    // Cleared first, so that a return for an unknown host leaves no old account id behind.
    out_account_id = 0;
    out_domain_id = find_domain(uri.host());
    if (out_domain_id == 0)
        return false;
    // Aliases are compared in stored form, so the user part is converted by the domain's rules
    // before the lookup.
    str user = to_global_number_for_domain(out_domain_id, uri.user());
    out_account_id = find_account(out_domain_id, user, false);
    return out_account_id != 0;
}

bool find_account_by_uri_text(const str& text, int& out_account_id, int& out_domain_id)
{
    name_addr address(text);
    return find_account_by_uri(address.uri(), out_account_id, out_domain_id);
}

bool is_anonymous_uri(const name_addr& address)
{
    const sip_uri& uri = address.uri();
    str user = uri.user();
    int domain_id = find_domain(uri.host());
    // Tested before the digits, so a two-digit extension of its own domain is not taken as
    // anonymous.
    if (domain_id != 0 && find_account(domain_id, user, false) != 0)
        return false;
    int digits = 0;
    for (int i = 0; i < user.length(); i++) {
        int c = user.at(i);
        if (i == 0 && c == '+')
            continue;
        // Any other character, including a "+" after the first place, makes the caller anonymous;
        // "+4930" passes with four digits, and an empty user fails the count below.
        if (c < '0' || c > '9')
            return true;
        digits++;
    }
    // Numbers of one or two digits ("+12" too) hide who called.
    return digits < 3;
}

int find_extension_by_cfr(int domain_id, const str& value)
{
    str domain_text(domain_id, 0);
    for (int row : extensions.select_rows(column::cfr, value, 0x7fffffff, 0, false)) {
        // A row number is only unique within its detail table, so the type is matched too. The
        // domain match skips extensions elsewhere with the same `cfr` value.
        int account_id = users.find_row_3(column::id, str(row, 0), column::type, "extensions", column::domain,
                                          domain_text);
        if (account_id != 0)
            return account_id;
    }
    return 0;
}

str find_extension_account_text(const str& domain_text, const str& name)
{
    int domain_id = domain_text.to_int();
    // The number must turn back into the same text to use the domain lookup: "7" does, while "07"
    // becomes "7" and is compared as literal text instead.
    int alias_row = domain_id > 0 && str(domain_id, 0) == domain_text
                        ? find_domain_alias_row(domain_id, name)
                        : user_alias.find_row_2(column::domain, domain_text, column::name, name);
    if (alias_row == 0)
        return str();
    str account = user_alias.get(alias_row, column::user);
    return users.get(account.to_int(), column::type) == "extensions" ? account : str();
}
