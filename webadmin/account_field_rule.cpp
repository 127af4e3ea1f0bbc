// webadmin/account_field_rule.cpp -- the account column rule (see the header).
#include "webadmin/account_field_rule.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/extension_fields.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

// A text that is a whole decimal number (an optional '-' first).
bool is_number_text(const str& text)
{
    // A leading '-' moves start to 1, so "-5" is tested from the '5' on, while "" and a lone "-"
    // are no longer than start and fail at once.
    int start = text.length() > 0 && text.at(0) == '-' ? 1 : 0;
    if (text.length() <= start)
        return false;
    for (int i = start; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

// A domain administrator is held to the global setting, levels 2 and 3 to the domain's own
// `max_regs`. With "5" in the domain row a posted 6 fails, as 5 >= 6 is false. A level not named
// here is refused.
bool max_regs_allowed(int level, int account_id, int value)
{
    int global = get_setting(setting_max_regs).to_int();
    if (level == level_system_admin)
        return true;
    if (level == level_domain_admin)
        return global >= value;
    if (level == level_user || level == level_console) {
        // A domain cell that is no whole number, an empty one included, falls back to the global
        // limit; "0" is a number and so counts as a limit of 0.
        str own = domains.get(get_account_domain(account_id), column::max_regs);
        return (is_number_text(own) ? own.to_int() : global) >= value;
    }
    return false;
}

// "*" asks for a generated value. A value held by another account is dropped and the old one
// stays; the account's own value may be posted again. An empty value skips the holder test, so
// several accounts can be without one.
void write_epid(int account_id, const str& value)
{
    str epid = value == "*" ? make_unique_epid() : value;
    if (value != "*" && !value.empty()) {
        int holder = users.find_row(column::epid, value);
        if (holder != 0 && holder != account_id)
            return;
    }
    users.set(account_id, column::epid, epid, true, true);
}

}

bool write_account_field_hook(int level, const str& table_name, int account_id, int row_id, const str& column,
                              const str& value)
{
    if (table_name == "extensions") {
        // Returning true without a write is the silent refusal: the caller then leaves the cell
        // alone.
        if (column == column::max_regs && !max_regs_allowed(level, account_id, value.to_int()))
            return true;
        set_extension_field(account_id, column, value);
        return true;
    }
    if (table_name == "users" && column == column::epid) {
        // The `users` row is the one the field names, so row_id is passed here and not account_id.
        write_epid(row_id, value);
        return true;
    }
    if (table_name == "users" && column == column::ani)
        return level != level_system_admin && get_setting(setting_ani_dom_admin) == "false";
    return false;
}
