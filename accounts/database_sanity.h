// accounts/database_sanity.h -- the start-up check of the configuration
// database: rows that point at rows gone are repaired or deleted, records
// whose files are gone are deleted, values that every domain and account must
// have are filled, and data of older versions is carried into its current
// place (accounts/database_upgrade.h).
// Owns:    nothing; writes most tables, pbx.xml and files under recordings/.
// Lock:    none at start-up (the threads have not started); ctrl_run_mutex,
//          held by the caller, in the restart after a configuration restore.
// Runs on: main at start-up; the restoring thread in the restart.
//
// It lives above db/ because its repairs are the account operations
// (delete_account, delete_alias, set_extension_field, ...).
#pragma once

#include "db/table.h"
#include "runtime/str.h"

// One pass over the tables in a fixed order: never stops early, repairs every
// inconsistency in place and logs each deletion; nothing is reported. Also
// removes the files that `wipers` lists (all but recordings) and empties it.
void check_database_sanity();

// Deletes every row R of the detail table for which no `users` row has `id`
// R and `type` type_name, logging each ("Database sanity check: Deleting
// account %d (type %s)", category 0, level 0).
void delete_orphan_accounts(table& detail, const str& type_name);
