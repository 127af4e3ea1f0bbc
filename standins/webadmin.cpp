// standins/webadmin.cpp -- the button profiles until the web administration
// lands.
#include "standins/webadmin.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "standins/standin_log.h"

void resolve_button_users(int domain_id)
{
    standin_called("resolve_button_users");
    (void)domain_id;
}

bool form_action_standin(http_request&, const str& action, const std::map<str, str>& fields, const str&)
{
    str names;
    for (const auto& field : fields) {
        if (!names.empty())
            names.append(", ");
        names.append(field.first);
    }
    str line = str::format("%s (fields: %s)", action, names);
    standin_called(line.c_str());
    return false;
}

void emit_button_profile_select(str&, const str&, const str&, const str&, const str&, const str&)
{
}
