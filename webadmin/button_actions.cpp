// webadmin/button_actions.cpp -- the button profile form actions (see the
// header).
#include "webadmin/button_actions.h"

#include "accounts/button_profile_rows.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "web/http_request.h"
#include "webadmin/button_profile_save.h"
#include "webadmin/form_dispatch.h"

namespace {

// Each form action checks the login's level first and silently does nothing when it is not
// allowed; a lower level number means more rights. Copy and delete then turn the submitted value
// into a profile number, which must belong to the current domain, before anything is changed. Add,
// save and choose pass the form on to the profile functions.
bool administrator(const http_request& request)
{
    return request.session->level <= level_domain_admin;
}

// The profile the action's value names when it belongs to the domain; 0
// otherwise.
int profile_of_domain(const str& value, const str& current_domain)
{
    int profile = value.is_number() ? value.to_int() : 0;
    // An empty current domain is refused, as it would otherwise equal the domain cell of a profile
    // that has none.
    if (profile == 0 || !button_lists.has_row(profile) || current_domain.empty())
        return 0;
    return button_lists.get(profile, column::domain) == current_domain ? profile : 0;
}

// Looks through the profiles of all domains, so a copy's name is unique across the whole table.
bool name_taken(const str& name)
{
    return button_lists.find_row(column::name, name) != 0;
}

}   // namespace

// Tries names until one is free: "Desk" gives "Desk (Copy)", then "Desk (Copy 2)", then "Desk
// (Copy 3)".
str button_copy_name(const str& name)
{
    str copy = str::format("%s (%s)", name, "Copy");
    for (int n = 2; name_taken(copy); n++)
        copy = str::format("%s (%s %d)", name, "Copy", n);
    return copy;
}

bool add_button_profile_action(http_request& request, const str&, const std::map<str, str>& fields,
                               const str& current_domain)
{
    if (administrator(request))
        create_button_list(current_domain.to_int(), form_field(fields, "name").trim(str("\r\n")));
    return false;
}

bool save_button_profile_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    http_session& session = *request.session;
    bool user_mode = button_user_mode(session, fields);
    // The mode decides the level needed: in user mode a plain user may save, otherwise only an
    // administrator.
    if (user_mode ? session.level <= level_user : administrator(request))
        save_button_profile(session, fields);
    return false;
}

bool choose_button_profile_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    if (request.session->level <= level_user)
        choose_button_profile(*request.session, fields);
    return false;
}

bool copy_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                const str& current_domain)
{
    if (!administrator(request))
        return false;
    // The form field bears the action's own name, and its value is the profile number.
    int profile = profile_of_domain(form_field(fields, action), current_domain);
    if (profile != 0)
        copy_button_list(profile, button_copy_name(button_lists.get(profile, column::name)));
    return false;
}

bool delete_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                  const str& current_domain)
{
    if (!administrator(request))
        return false;
    int profile = profile_of_domain(form_field(fields, action), current_domain);
    // Zero covers a value that is not a number, an unknown profile and one of another domain;
    // nothing is deleted then.
    if (profile != 0)
        delete_button_profile(profile);
    return false;
}
