// webadmin/dial_plan_trunks.cpp -- the trunks a dial plan may route to (see
// the header).
#include "webadmin/dial_plan_trunks.h"

#include "db/column_names.h"
#include "db/schema.h"

namespace {

bool is_global_trunk(int trunk_id)
{
    return trunks.get(trunk_id, column::global) == "true";
}

}   // namespace

bool is_dial_plan_trunk_mark(const str& value)
{
    return value == "-" || value == "+" || value == "*";
}

bool dial_plan_may_use_trunk(int trunk_id, const str& domain_id)
{
    // A row without a name counts as unusable, so neither the choices nor a check by id can yield
    // it.
    if (trunk_id <= 0 || !trunks.has_row(trunk_id) || trunks.get(trunk_id, column::name).empty())
        return false;
    // An empty domain_id must not match here, since it would equal the empty domain column of a
    // trunk that has none; such a caller gets global trunks only.
    return (!domain_id.empty() && trunks.get(trunk_id, column::domain) == domain_id) || is_global_trunk(trunk_id);
}

std::map<int, str> dial_plan_trunk_choices(const str& domain_id)
{
    std::map<int, str> choices;
    for (int trunk = trunks.first_row_id(); trunk > 0; trunk = trunks.next_row_id(trunk)) {
        if (!dial_plan_may_use_trunk(trunk, domain_id) || trunks.get(trunk, column::dis) == "true" ||
            trunks.get(trunk, column::dir) == "i")
            continue;
        choices[trunk] = trunks.get(trunk, column::name);
    }
    return choices;
}

int dial_plan_trunk_by_name(const str& name, const str& domain_id)
{
    if (name.empty())
        return 0;
    int global = 0;
    // An own trunk ends the search at once, while a global one is just remembered, because an own
    // trunk of the same name may follow. With global row 3 and own row 7 both named "out" the
    // result is 7; without row 7 it is 3.
    for (int trunk = trunks.first_row_id(); trunk > 0; trunk = trunks.next_row_id(trunk)) {
        if (trunks.get(trunk, column::name) != name)
            continue;
        if (!domain_id.empty() && trunks.get(trunk, column::domain) == domain_id)
            return trunk;
        if (global == 0 && is_global_trunk(trunk))
            global = trunk;
    }
    return global;
}
