// webadmin/account_list_actions.cpp -- the operations on ticked accounts (see
// the header).
#include "webadmin/account_list_actions.h"

#include "accounts/account_delete.h"
#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "webadmin/selected_rows.h"

// The tests run from existence to domain to account, and each can only refuse. The domain is
// compared as text, so scope.domain must be written exactly as in the alias row. An own_account of
// 0 sets no limit to one account.
bool alias_in_scope(int alias_row, const alias_scope& scope)
{
    if (!user_alias.has_row(alias_row))
        return false;
    if (!scope.any_domain && user_alias.get(alias_row, column::domain) != scope.domain)
        return false;
    return scope.own_account == 0 || user_alias.get(alias_row, column::user).to_int() == scope.own_account;
}

// Runs the operation on every ticked alias inside the scope; the scope is
// looked at again for each row, as an earlier one may have taken it along.
static void for_scoped_aliases(const std::map<str, str>& fields, const alias_scope& scope, void (*operation)(int))
{
    for (int alias_row : selected_row_ids(fields))
        if (alias_in_scope(alias_row, scope))
            operation(alias_row);
}

void delete_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope)
{
    // for_scoped_aliases hands its operation the alias row and not the account id, so a function
    // passed here must expect an alias row.
    for_scoped_aliases(fields, scope, delete_alias_or_account);
}

void disable_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope)
{
    for_scoped_aliases(fields, scope, disable_account);
}

void enable_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope)
{
    for_scoped_aliases(fields, scope, enable_account);
}

void reboot_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope)
{
    for_scoped_aliases(fields, scope, reboot_account_phones);
}

// Turns the alias row into the account id that clear_account_registrations works on. An alias
// without an account gives 0 and is passed over, so the operation is not called for account 0.
static void clear_alias_registrations(int alias_row)
{
    int account_id = user_alias.get(alias_row, column::user).to_int();
    if (account_id != 0)
        clear_account_registrations(account_id);
}

void clear_selected_registrations(const std::map<str, str>& fields, const alias_scope& scope)
{
    for_scoped_aliases(fields, scope, clear_alias_registrations);
}

// Has its own loop because the operation of for_scoped_aliases receives just a row, with no way to
// pass the column and value. The scope is tested for each row here as well.
static void set_selected_extension_field(const std::map<str, str>& fields, const alias_scope& scope,
                                         const str& column, const str& value)
{
    for (int alias_row : selected_row_ids(fields)) {
        if (!alias_in_scope(alias_row, scope))
            continue;
        int account_id = user_alias.get(alias_row, column::user).to_int();
        // Only extensions have these columns, so a ticked hunt group, for instance, is left
        // untouched. Two ticked aliases of one extension write the same value twice, which changes
        // nothing further.
        if (users.get(account_id, column::type) == "extensions")
            set_extension_field(account_id, column, value);
    }
}

void remove_selected_cellphones(const std::map<str, str>& fields, const alias_scope& scope)
{
    set_selected_extension_field(fields, scope, column::cell_dis, str());
}

void remove_selected_emails(const std::map<str, str>& fields, const alias_scope& scope)
{
    set_selected_extension_field(fields, scope, column::email_address, str());
}

void remove_selected_macs(const std::map<str, str>& fields, const alias_scope& scope)
{
    set_selected_extension_field(fields, scope, column::mac, str());
}

void reset_selected_dnd(const std::map<str, str>& fields, const alias_scope& scope)
{
    set_selected_extension_field(fields, scope, column::dnd, "false");
}
