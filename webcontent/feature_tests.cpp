// webcontent/feature_tests.cpp -- the feature tests (see the header).
#include "webcontent/feature_tests.h"

#include "accounts/user_change_columns.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"

namespace {

// What a feature's setting must not (or must) be for everybody to pass, and
// which sessions pass otherwise.
enum class fallback { not_user, system_admin };

struct setting_feature {
    const char* name;
    int setting;
    bool open_unless_false;   // on for any value but "false"; else only for "true"
    fallback otherwise;
};

const setting_feature setting_features[] = {
    {"usr_change_watch", setting_usr_change_watch, false, fallback::not_user},
    {"usr_change_sippass", setting_usr_change_sippass, true, fallback::not_user},
    {"usr_change_webpass", setting_usr_change_webpass, true, fallback::not_user},
    {"usr_change_iac", setting_usr_change_iac, true, fallback::not_user},
    {"usr_change_cfnat", setting_usr_change_cfnat, true, fallback::not_user},
    {"usr_change_mbe", setting_usr_change_mbe, true, fallback::not_user},
    {"usr_change_tumpu", setting_usr_change_tumpu, true, fallback::not_user},
    {"usr_change_mnom", setting_usr_change_mnom, true, fallback::not_user},
    {"usr_change_mea", setting_usr_change_mea, true, fallback::not_user},
    {"usr_change_sammbe", setting_usr_change_sammbe, true, fallback::not_user},
    {"usr_change_asam", setting_usr_change_asam, true, fallback::not_user},
    {"usr_change_adrbook", setting_usr_change_adrbook, true, fallback::not_user},
    {"passedit", setting_perm_sip_pass, true, fallback::not_user},
    {"trunks", setting_trunk_dom_admin, true, fallback::system_admin},
    {"dialplans", setting_dp_dom_admin, true, fallback::system_admin},
    {"accounts", setting_ac_dom_admin, true, fallback::system_admin},
};

int request_level(const http_request& request)
{
    return request.session ? request.session->level : level_none;
}

// One domain, and no domain alias called "localhost": the system runs as a
// single named domain.
bool single_named_domain()
{
    return domains.row_count() == 1 && domain_alias.find_row(column::name, "localhost") == 0;
}

}

bool feature_test(http_request& request, const str& feature)
{
    // "!" before a name: the part of the page for those who fail the test.
    if (feature.length() > 1 && feature.at(0) == '!')
        return !feature_test(request, feature.substr(1));
    int level = request_level(request);
    for (const setting_feature& f : setting_features) {
        if (feature != f.name)
            continue;
        bool open = f.open_unless_false ? !setting_equals(f.setting, "false") : setting_equals(f.setting, "true");
        // A field the user may write: the same rule as the form that writes it.
        if (feature == "passedit" || !user_change_column_of(feature).empty())
            open = user_change_feature_allowed(feature);
        if (open)
            return true;
        return f.otherwise == fallback::not_user ? request.session && level != level_user : level == level_system_admin;
    }
    if (feature == "root")
        return level == level_system_admin;
    // An account's names, languages and time zone: the account form stores
    // them for the administrators only, never for the user.
    if (feature == "usr_change_names")
        return level == level_system_admin || level == level_domain_admin;
    if (feature == "localhost")
        return single_named_domain();
    if (feature == "email_global")
        return !setting_equals(setting_email_global, "true");
    if (feature == "cdr_url_global")
        return !setting_equals(setting_cdr_url_global, "true");
    return feature == "linux";
}
