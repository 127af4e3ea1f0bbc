// accounts/button_profile_rows.cpp -- finding, making, copying and deleting
// button profiles (see the header).
#include "accounts/button_profile_rows.h"

#include <algorithm>
#include <climits>

#include "db/schema.h"

static const str col_user = "user";
static const str col_id = "id";
static const str col_type = "type";
static const str type_extensions = "extensions";
static const str col_profile = "profile";
static const str col_name = "name";
static const str col_domain = "domain";
static const char* const copied_key_columns[] = {"number", "type", "parameter", "label", "user", "line"};

int account_button_profile(int account_id)
{
    if (account_id == 0)
        return 0;
    int personal = button_lists.find_row(col_user, str(account_id, 0));
    if (personal != 0)
        return personal;
    // Only an extension's `id` names an extensions row; another type's names
    // a row of its own table.
    if (users.get(account_id, col_type) != type_extensions)
        return 0;
    int extension = users.get(account_id, col_id).to_int();
    if (extension == 0)
        return 0;
    str stored = extensions.get(extension, col_profile);
    return stored.is_number() ? stored.to_int() : 0;
}

int create_button_list(int domain_id, const str& name)
{
    if (domain_id == 0)
        return 0;
    int profile = button_lists.new_row(false);
    if (profile == 0)
        return 0;
    button_lists.set(profile, col_name, name, false, false);
    button_lists.set(profile, col_domain, str(domain_id, 0), false, false);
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
    button_lists.set(copy, col_name, name, false, false);
    button_lists.set(copy, col_domain, button_lists.get(profile_id, col_domain), false, false);
    button_lists.write_row(copy, true);
    std::vector<int> keys = buttons.select_rows(col_profile, str(profile_id, 0), INT_MAX, 0, false);
    std::sort(keys.begin(), keys.end());
    for (int key : keys) {
        int row = buttons.new_row(false);
        if (row == 0)
            break;
        buttons.set(row, col_profile, str(copy, 0), false, false);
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
    buttons.delete_rows(col_profile, str(profile_id, 0));
    button_lists.delete_row(profile_id);
}
