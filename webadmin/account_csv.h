// webadmin/account_csv.h -- accounts created or updated from a CSV text on
// the account creation page: a heading line names the columns, each further
// line is one account. `type` (the account type, which is also its detail
// table) and `alias` (its names, blank-separated) are not columns; every other
// name writes the `users` column or the detail column of that name.
// The `users` columns `id`, `type`, `domain` and `alias` are refused and
// logged: they would relink an account or move it into another domain.
// Detail cells go through write_account_field_hook like the account form's,
// so an extension's `max_regs` keeps the limit of the writer's level.
// A `dial_plan` name becomes the id of a plan of the session's domain or a
// global one, a `profile` name the id of a button profile of the session's
// domain (the system administrator: of any domain); "0" when none is found.
// Owns:    nothing; writes `users`, `user_alias` and the detail tables.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch) for the
//          whole text; every cell is written to its row file at once.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

struct http_session;

// One new account per line with a type and at least one name, in the domain
// of the session variable "domain". The session's current account ("id") is
// left out while the text runs: each line makes an account of its own.
void import_accounts_csv(const str& text, http_session& session);

// Every named account of the session's domain gets the line's values; a name
// that is not found is logged, an account whose type differs from the line's
// is skipped and logged.
void modify_accounts_csv(const str& text, http_session& session);
