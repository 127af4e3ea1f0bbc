// accounts/user_change_columns.cpp -- the columns a user may write (see the
// header).
#include "accounts/user_change_columns.h"

#include "accounts/extension_fields.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

// The columns whose writing a setting opens; the usr_change_* settings
// without a column of their own open nothing here.
struct user_change_column {
    const char* name;       // the setting's key, or the feature name "passedit"
    const char* column;
    int setting;
};
const user_change_column user_change_columns[] = {
    {"usr_change_watch", "pacusers", setting_usr_change_watch},
    {"usr_change_sippass", "password", setting_usr_change_sippass},
    {"usr_change_webpass", "web_pass", setting_usr_change_webpass},
    {"usr_change_mbe", "mb_enable", setting_usr_change_mbe},
    {"usr_change_adrbook", "adrbook_pref", setting_usr_change_adrbook},
};

// Forwarding, and the cell phone numbers that ring with the extension (the
// same reach as forwarding to them).
const char* const forwarding_columns[] = {"dnd", "cfa", "cfb", "cfn", "cfn_timeout", "cfr", "cell_dis", "cell_time"};

}

bool single_request_column_allowed(const str& column)
{
    for (const char* name : forwarding_columns)
        if (column == name)
            return true;
    // Logging in and out of the queues that list him, as his phone's star
    // codes do.
    if (is_extension_action_field(column))
        return true;
    for (const user_change_column& entry : user_change_columns)
        if (column == entry.column)
            return get_setting(entry.setting) == "true";
    return false;
}

str user_change_column_of(const str& setting_name)
{
    for (const user_change_column& entry : user_change_columns)
        if (setting_name == entry.name)
            return entry.column;
    return str();
}

bool user_change_feature_allowed(const str& setting_name)
{
    if (setting_name == "passedit")
        return get_setting(setting_perm_sip_pass) == "true";
    str column = user_change_column_of(setting_name);
    return column.empty() || single_request_column_allowed(column);
}
