// fuzz/fuzz_call_tables.h -- the accounts of domain 1 that the fuzz targets
// over the call tables set up in memory (their cells and input fields come
// from fuzz_fields.h).
#pragma once

#include "db/schema.h"
#include "fuzz/fuzz_fields.h"

// An account of domain 1 of the type, details row 1, with its primary alias.
inline void fuzz_account(int id, const char* type, const char* name)
{
    str n(id, 0);
    fuzz_set_cells(users, id, {{"domain", "1"}, {"type", type}, {"id", "1"}});
    users.set(id, "alias", n, false, false);
    fuzz_set_cells(user_alias, id, {{"domain", "1"}, {"name", name}});
    user_alias.set(id, "user", n, false, false);
}
