// accounts/account_fields.cpp -- readers and predicates over one account (see
// the header).
#include "accounts/account_fields.h"

#include "db/column_names.h"
#include "db/schema.h"

// Answers questions about one account from its `users` row, following the `alias` cell into
// `user_alias` and the `id` cell into `extensions`. The type predicates share one comparison,
// account_has_type. All of these calls only read, except get_account_domain, which may fill in an
// empty `domain` cell. This list decides what is_account_type_name accepts, and account deletion
// uses an accepted name to find the detail table, so each entry must also be a table name.
static const char* const account_type_names[] = {
    "extensions", "attendants", "callingcards", "hunts",       "hoots",  "srvflags",
    "ivrnodes",   "colines",    "acds",         "conferences", "orbits",
};

bool is_account_type_name(const str& name)
{
    for (const char* type : account_type_names)
        if (name == type)
            return true;
    return false;
}

// Column names, made once: the cells are read in place on the REGISTER and
// call paths, where a literal made into a str at each use takes a block.
static const str column_disabled = "disabled";
static const str column_type = "type";
static const str column_domain = "domain";
static const str column_id = "id";

bool is_account_disabled(int account_id)
{
    return users.cell(account_id, column_disabled) == "true";
}

static bool account_has_type(int account_id, const char* type)
{
    // Account 0 means none and is refused before the table is read.
    return account_id != 0 && users.cell(account_id, column_type) == type;
}

bool is_extension_account(int account_id) { return account_has_type(account_id, "extensions"); }
bool is_callingcard_account(int account_id) { return account_has_type(account_id, "callingcards"); }
bool is_hunt_account(int account_id) { return account_has_type(account_id, "hunts"); }
bool is_hoot_account(int account_id) { return account_has_type(account_id, "hoots"); }
bool is_ivrnode_account(int account_id) { return account_has_type(account_id, "ivrnodes"); }
bool is_acd_account(int account_id) { return account_has_type(account_id, "acds"); }
bool is_orbit_account(int account_id) { return account_has_type(account_id, "orbits"); }

str get_account_name(int account_id)
{
    return user_alias.get(users.get(account_id, column::alias).to_int(), column::name);
}

int get_account_domain(int account_id)
{
    if (account_id == 0)
        return 0;
    // An empty cell and "0" both come out as 0 and lead to the fallback below.
    int domain_id = users.cell(account_id, column_domain).to_int();
    if (domain_id != 0)
        return domain_id;
    str alias_domain = user_alias.get(users.get(account_id, column::alias).to_int(), column::domain);
    domain_id = alias_domain.to_int();
    // Stored only when the alias gave a real domain, so the next call returns from the `users`
    // cell; an account without one is looked up again each time.
    if (domain_id != 0)
        users.set(account_id, column::domain, str(domain_id, 0), true, false);
    return domain_id;
}

str get_extension_field(int account_id, const str& column)
{
    // `id` is a row number in the table of the account's own type, so for another type it could
    // hit an unrelated extension's row.
    return extensions.get(users.cell(account_id, column_id).to_int(), column);
}

str get_account_alias_list(int account_id)
{
    if (account_id == 0)
        return str();
    str primary_name = get_account_name(account_id);
    str primary;
    str others;
    bool primary_seen = false;
    for (int row : user_alias.select_rows(column::user, str(account_id, 0), 0x7fffffff, 0, false)) {
        str display = user_alias.get(row, column::display);
        // Only the first match counts as primary. A later alias with the same name, as in another
        // domain, is kept among the others.
        if (!primary_seen && user_alias.get(row, column::name) == primary_name) {
            primary_seen = true;
            primary = display;
            continue;
        }
        if (!others.empty())
            others.append(' ');
        others.append(display);
    }
    // Rows "Bob", "100" with "100" as primary give "100 Bob"; the space is added only when both
    // parts exist.
    if (primary_seen && !others.empty())
        primary.append(' ');
    return primary_seen ? primary + others : others;
}
