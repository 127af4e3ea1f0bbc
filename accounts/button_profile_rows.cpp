// accounts/button_profile_rows.cpp -- finding, making, copying and deleting
// button profiles (see the header).
#include "accounts/button_profile_rows.h"

#include <algorithm>
#include <climits>

#include "db/column_names.h"
#include "db/schema.h"

// Finds the `button_lists` row an account uses, and makes, copies and deletes such rows together
// with the `buttons` rows that point to them through `profile`. A new row gets its cells first and
// is then stored by a single write_row. Row id 0 means "none" throughout, both as input and as
// result.
static const str type_extensions = "extensions";
static const char* const copied_key_columns[] = {"number", "type", "parameter", "label", "user", "line"};

int account_button_profile(int account_id)
{
    if (account_id == 0)
        return 0;
    // A personal list wins before the account type is looked at, so an account of any type can
    // have one.
    int personal = button_lists.find_row(column::user, str(account_id, 0));
    if (personal != 0)
        return personal;
    // Only an extension's `id` names an extensions row; another type's names
    // a row of its own table.
    if (users.get(account_id, column::type) != type_extensions)
        return 0;
    int extension = users.get(account_id, column::id).to_int();
    if (extension == 0)
        return 0;
    str stored = extensions.get(extension, column::profile);
    // Text that is not a number counts as no profile.
    return stored.is_number() ? stored.to_int() : 0;
}

int create_button_list(int domain_id, const str& name)
{
    if (domain_id == 0)
        return 0;
    int profile = button_lists.new_row(false);
    if (profile == 0)
        return 0;
    button_lists.set(profile, column::name, name, false, false);
    button_lists.set(profile, column::domain, str(domain_id, 0), false, false);
    button_lists.write_row(profile, true);
    return profile;
}

int copy_button_list(int profile_id, const str& name)
{
    if (profile_id == 0 || !button_lists.has_row(profile_id))
        return 0;
    int copy = button_lists.new_row(false);
    if (copy == 0)
        return 0;
    button_lists.set(copy, column::name, name, false, false);
    button_lists.set(copy, column::domain, button_lists.get(profile_id, column::domain), false, false);
    button_lists.write_row(copy, true);
    std::vector<int> keys = buttons.select_rows(column::profile, str(profile_id, 0), INT_MAX, 0, false);
    // Sorting by row id makes the copies in the order of the source's row ids, whatever order the
    // selection returned.
    std::sort(keys.begin(), keys.end());
    for (int key : keys) {
        int row = buttons.new_row(false);
        if (row == 0)
            break;
        // The copy keeps the source's domain, so the copied `user` still fits the copied
        // `parameter` and needs no new look-up.
        buttons.set(row, column::profile, str(copy, 0), false, false);
        for (const char* column : copied_key_columns)
            buttons.set(row, column, buttons.get(key, column), false, false);
        buttons.write_row(row, true);
    }
    return copy;
}

void delete_button_profile(int profile_id)
{
    if (profile_id == 0)
        return;
    buttons.delete_rows(column::profile, str(profile_id, 0));
    button_lists.delete_row(profile_id);
}
