// standins/webadmin.cpp -- the form actions until the web administration
// lands.
#include "standins/webadmin.h"

#include "standins/standin_log.h"

// Joins the names of the fields with a comma and a blank, logs them after the action, and returns
// false without reading a single value.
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
