// standins/webadmin.cpp -- dial plan removal and the form actions until the
// web administration lands.
#include "standins/webadmin.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "standins/standin_log.h"

void delete_dial_plan(int plan_id)
{
    for (int entry : dial_plan_entry.select_rows(column::id, str(plan_id, 0), 0x7fffffff, 0, false))
        delete_dial_plan_entry(entry);
    dial_plan.delete_row(plan_id);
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
