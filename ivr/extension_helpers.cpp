// ivr/extension_helpers.cpp -- questions about extensions, legs and numbers.
#include "ivr/extension_helpers.h"

#include "accounts/account_fields.h"
#include "accounts/permission_lists.h"
#include "accounts/account_lookup.h"
#include "calls/call_resources.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Answers questions about extensions, legs and numbers from the tables and settings, without
// changing a row. Where a value exists at several levels, the account's own entry is tried before
// the domain's. Account lookups give 0 when nothing fits, and callers test for that.
const str col_ext_cid = "ext_cid";

static const str c_true = "true";
static const str c_false = "false";
static const str type_extensions = "extensions";

bool extension_has_mailbox(int account_id)
{
    // Only the word "false" turns the mailbox off; an empty field counts as on.
    return get_extension_field(account_id, column::mb_enable) != c_false;
}

bool extension_is_dnd(int account_id, int caller_account_id)
{
    if (get_extension_field(account_id, column::dnd) != c_true)
        return false;
    // A caller on the extension's "disturb" permission gets through do-not-disturb. With caller 0
    // there is nobody to check, so the setting stands.
    if (caller_account_id != 0 && extension_permits(caller_account_id, account_id, column::disturb, false))
        return false;
    return true;
}

// The extension's column when it is a number, else the domain's, else 20.
static int extension_or_domain_seconds(int account_id, const str& column)
{
    str own = get_extension_field(account_id, column);
    // "0" is a number too, so it is used as it is and does not fall back to the domain.
    if (own.is_number())
        return own.to_int();
    str domain = domains.get(get_account_domain(account_id), column);
    if (domain.is_number())
        return domain.to_int();
    return 20;
}

int get_extension_cfn_timeout(int account_id)
{
    return extension_or_domain_seconds(account_id, column::cfn_timeout);
}

int get_extension_mb_timeout(int account_id)
{
    // 100000 seconds are more than 27 hours, so without a mailbox the timeout does not come due in
    // an ordinary call.
    if (!extension_has_mailbox(account_id))
        return 100000;
    return extension_or_domain_seconds(account_id, column::mb_timeout);
}

// Asks about do-not-disturb without a caller, so personal permissions do not count. The
// registration is looked up at the redirect target, but the free line at the extension itself.
bool extension_is_available(int account_id)
{
    if (extension_is_dnd(account_id, 0))
        return false;
    if (find_subscriptions(redirect_target_account(account_id), str()).empty())
        return false;
    return extension_has_free_line(account_id, true, false);
}

bool leg_is_admin_extension(int leg_id)
{
    int account = legs.get(leg_id, column::ext).to_int();
    // A leg with `ext_cid` set to "true" is refused even when its extension is an admin.
    if (account == 0 || legs.get(leg_id, col_ext_cid) == c_true)
        return false;
    return get_extension_field(account, column::admin) == c_true;
}

bool domain_canon_on(int domain_id)
{
    return domains.get(domain_id, column::canon) != c_false;
}

int find_mailbox_by_prefix(int domain_id, const str& number)
{
    str prefix = domains.get(domain_id, column::mb_prefix);
    // An empty prefix must be refused first, as it would match every number. With prefix "8",
    // "8201" leads to the mailbox of 201.
    if (prefix.empty() || number.left(prefix.length()) != prefix)
        return 0;
    // External voicemail switches the prefix off. The test follows the prefix match, so only
    // numbers that carry the prefix are logged.
    if (!domains.get(domain_id, column::voicemail).empty()) {
        if (log_enabled(3, 7))
            log_message(3, 7, "Mailbox prefix ignored because external voicemail in use", str::null);
        return 0;
    }
    int account = find_account(domain_id, number.substr(prefix.length()), false);
    if (account == 0 || users.get(account, column::type) != type_extensions || !extension_has_mailbox(account))
        return 0;
    return account;
}

static int cell_owner_in_domain(int domain_id, const str& number)
{
    // The same cell number may be stored for accounts of several domains; the first row whose
    // account is in this domain wins.
    for (int row : cells.select_rows(column::number, number, 0x7fffffff, 0, false)) {
        int account = cells.get(row, column::user).to_int();
        if (get_account_domain(account) == domain_id)
            return account;
    }
    return 0;
}

int find_user_by_cell(int domain_id, const str& number)
{
    int account = cell_owner_in_domain(domain_id, number);
    // The short form is tried only after the full number has failed and only in seven-digit
    // domains: "2125550123" is then looked up as "5550123".
    if (account == 0 && domains.get(domain_id, column::seven_digits) == c_true)
        account = cell_owner_in_domain(domain_id, number.length() > 7 ? number.right(7) : number);
    return account;
}

str lookup_adrbook_type(int account_id, const str& number, int domain_id)
{
    int domain = account_id != 0 ? get_account_domain(account_id) : domain_id;
    int row = 0;
    if (account_id != 0)
        row = adrbook.find_row_2(column::number, number, column::user, str(account_id, 0));
    // The domain's shared entries are those with an empty user, so another user's private entry is
    // never taken for one.
    if (row == 0)
        row = adrbook.find_row_3(column::number, number, column::domain, str(domain, 0), column::user, str());
    return row == 0 ? str() : adrbook.get(row, column::type);
}

int leg_ringing_code(int leg_id)
{
    int trunk = legs.get(leg_id, column::trunk).to_int();
    // The trunk is looked at before the extension, and its own column decides between 180 and 183.
    // Extension legs follow the global setting, and a leg with neither gets 183.
    if (trunk != 0)
        return trunks.get(trunk, column::ring180).equals_nocase("true") ? 180 : 183;
    if (legs.get(leg_id, column::ext).to_int() != 0)
        return get_setting(setting_ring180).equals_nocase("true") ? 180 : 183;
    return 183;
}

bool is_anonymous_number(const str& number)
{
    return number.find(str("anonymous")) >= 0 || number.find(str("Anonymous")) >= 0;
}

// Gives one digit for each character, so positions in the name and in the keys agree. Upper and
// lower case are alike, and whatever has no key, including the digit 1, becomes 1: "Ann-Lee 2"
// gives "266153312".
str name_to_keypad_digits(const str& name)
{
    static const char keypad[] = "22233344455566677778889999";
    str out;
    for (int i = 0; i < name.length(); i++) {
        int c = name.at(i);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c >= 'a' && c <= 'z')
            out.append(keypad[c - 'a']);
        else if (c == '0' || (c >= '2' && c <= '9'))
            out.append((char)c);
        else
            out.append('1');
    }
    return out;
}
