// accounts/coline_hooks.cpp -- the CO-line table and its defaults (see the
// header).
#include "accounts/coline_hooks.h"

#include "db/column_names.h"
#include "db/schema.h"

// Forwards each CO-line call through a table of function pointers that starts out all null. Each
// wrapper tests its own pointer, so a default applies to just the entries that are not set.
coline_hooks coline_calls = {};

bool coline_allocate(int trunk_id, const str& excluded_direction, int& out_coline_id, int account_id,
                     const str& line_name)
{
    if (coline_calls.allocate)
        return coline_calls.allocate(trunk_id, excluded_direction, out_coline_id, account_id, line_name);
    out_coline_id = 0;
    return true;
}

bool coline_is_free(int trunk_id, int coline_id)
{
    if (coline_calls.is_free)
        return coline_calls.is_free(trunk_id, coline_id);
    return colines.get(coline_id, column::trunk).to_int() == trunk_id && colines.get(coline_id, column::leg).empty();
}

bool coline_check_seize_timeout(int coline_id)
{
    return coline_calls.check_seize_timeout ? coline_calls.check_seize_timeout(coline_id) : false;
}
