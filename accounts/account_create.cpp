// accounts/account_create.cpp -- making an account or renaming it (see the
// header).
#include "accounts/account_create.h"

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "accounts/trunk_setup_hooks.h"
#include "accounts/validators.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/log.h"
#include "accounts/button_users.h"
#include "runtime/lock_check.h"

namespace {

struct typed_name {
    str stored;     // the form lookups compare
    str typed;      // as entered, kept as `display`
};

template <typename... args_t>
static void log_account(int level, const args_t&... args)
{
    log_at(0, level, args...);
}

// A quota cell holds a number: optional blanks, an optional "-", at least one
// digit, optional blanks and nothing else. An empty cell is no limit.
bool read_quota(const str& cell, int& out_limit)
{
    str t = cell.trim(' ');
    int i = t.left(1) == "-" ? 1 : 0;
    if (i >= t.length())
        return false;
    for (int k = i; k < t.length(); k++)
        if (t.at(k) < '0' || t.at(k) > '9')
            return false;
    out_limit = t.to_int();
    return true;
}

// Refuses a new account in a domain that has reached one of its quotas.
bool quota_allows(http_session& session, int domain_id, const str& type)
{
    str domain_text(domain_id, 0);
    int limit = 0;
    if (read_quota(domains.get(domain_id, column::max_accounts), limit) &&
        users.count_rows(column::domain, domain_text) >= limit) {
        if (log_enabled(0, 0))
            log_message(0, 0, str::format("Create User: Domain %s does not permit more accounts",
                                          get_domain_name(domain_id)),
                        str::null);
        session.variables["no_more_dom_accounts"] = "true";
        return false;
    }
    if (type == "extensions" && read_quota(domains.get(domain_id, column::max_extensions), limit) &&
        users.count_rows_2(column::domain, domain_text, column::type, "extensions") >= limit) {
        if (log_enabled(0, 0))
            log_message(0, 0, str::format("Create User: Domain %s does not permit more extensions",
                                          get_domain_name(domain_id)),
                        str::null);
        session.variables["no_more_dom_extensions"] = "true";
        return false;
    }
    return true;
}

// The account holding the name, disabled or not: a disabled account keeps its
// names, so they are not free for another. A global number is looked for in
// every domain, any other name in the domain only.
int name_owner(int domain_id, const str& stored)
{
    int row = stored.left(1) == "+"
                  ? user_alias.find_first_row(column::name, stored)
                  : user_alias.find_first_row_2(column::domain, str(domain_id, 0), column::name, stored);
    return row == 0 ? 0 : user_alias.get(row, column::user).to_int();
}

// False (with the flag set) when a name belongs to another account, or when a
// free global number would be added to an existing account by anyone but the
// system administrator.
bool names_are_free(http_session& session, int domain_id, int requested,
                    const std::vector<typed_name>& names)
{
    for (const typed_name& name : names) {
        if (!is_valid_alias_name(name.stored))
            log_account(5, "Create User: Invalid username %s", name.typed);
        int owner = name_owner(domain_id, name.stored);
        if (owner != 0 && owner != requested) {
            log_account(5, "Create User: The name %s is already in use", name.typed);
            session.variables["user_exists"] = "true";
            return false;
        }
        if (name.stored.left(1) == "+" && session.level != level_system_admin && requested != 0 && owner != requested) {
            log_account(5, "No permission to setup %s", name.typed);
            session.variables["user_exists"] = "true";
            return false;
        }
    }
    return true;
}

int start_account_row(int requested)
{
    if (requested == 0) {
        int account_id = users.new_row(false);
        log_account(5, "Creating new user with id %d", account_id);
        return account_id;
    }
    for (int row : user_alias.select_rows(column::user, str(requested, 0), all_rows, 0, false)) {
        log_account(5, "User with id %d already exists, delete aliases", requested);
        user_alias.delete_row(row);
    }
    return requested;
}

void write_aliases(int account_id, int domain_id, const str& type, const std::vector<typed_name>& names)
{
    str account_text(account_id, 0);
    str domain_text(domain_id, 0);
    for (size_t i = 0; i < names.size(); i++) {
        int alias_id = user_alias.new_row(false);
        log_account(5, "Add user alias with id %d", alias_id);
        if (i == 0) {
            log_account(5, "Set type %s for user id %d", type, account_id);
            users.set(account_id, column::type, type, false, false);
            users.set(account_id, column::alias, str(alias_id, 0), false, false);
            users.set(account_id, column::domain, domain_text, true, true);
        }
        user_alias.set(alias_id, column::user, account_text, false, false);
        user_alias.set(alias_id, column::domain, domain_text, false, false);
        user_alias.set(alias_id, column::name, names[i].stored, false, false);
        user_alias.set(alias_id, column::display, names[i].typed, true, true);
    }
}

}  // namespace

int create_account(http_session& session, const std::vector<str>& typed_names, const str& type)
{
    expect_ctrl_run_mutex();
    if (!is_account_type_name(type)) {
        log_account(0, "Create User: Trying to create invalid type(%s)", type);
        session.variables["invalid_user_type"] = "true";
        return 0;
    }
    int requested = session.number("id");
    int domain_id = session.number("domain");
    // A full domain may still rename the accounts it has.
    if (domain_id != 0 && requested == 0 && !quota_allows(session, domain_id, type))
        return 0;
    std::vector<typed_name> names;
    for (const str& typed : typed_names) {
        str stored = normalize_phone_number(domain_id, typed);
        if (!stored.empty())
            names.push_back({stored, typed});
    }
    if (names.empty()) {
        log_account(5, "No username provided");
        return 0;
    }
    if (!names_are_free(session, domain_id, requested, names))
        return 0;
    int account_id = start_account_row(requested);
    if (account_id == 0)
        return 0;
    write_aliases(account_id, domain_id, type, names);
    update_domain_alias_index(domain_id);
    resolve_button_users(domain_id);
    send_domain_trunk_setups(domain_id);
    session.variables["user_created"] = "true";
    session.variables["user_primary"] = names[0].typed;
    return account_id;
}
