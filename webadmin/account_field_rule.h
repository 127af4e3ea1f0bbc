// webadmin/account_field_rule.h -- the columns of an account that the account
// form may not simply store: an extension's cells go through
// set_extension_field (with `max_regs` held to the limit of the writer's
// level), `users`.`epid` must stay unique, `users`.`ani` follows
// ani_dom_admin below the system administrator.
// Owns:    nothing; writes `extensions` and `users`.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// True when the rule dealt with the field (wrote it or refused it silently),
// false when the caller stores the value unchanged. level is the session's
// access level, account_id the edited account, row_id the row of the table
// the field names.
bool write_account_field_hook(int level, const str& table_name, int account_id, int row_id, const str& column,
                              const str& value);
