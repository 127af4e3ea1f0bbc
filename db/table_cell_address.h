// db/table_cell_address.h -- the database cell a page or a form control names
// with "table:column[:variable]", read for a web request, secrets masked.
// Owns:    nothing: the tables are the schema's.
// Lock:    the application lock (ctrl_run_mutex), held by the callers.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

// Whether the reader may see secret cells: only a system administrator
// (level 0) and a trusted SOAP address may.
enum class cell_secrets { masked, shown };

// The text a masked secret is shown as.
extern const char* const masked_secret_text;     // "********"

// Passwords, PINs and private keys: extensions.password, web_pass, mb_pin;
// domains.prov_pass, prov_pin, email_pass; trunks.reg_pass;
// certificates.private; conferences.pin, upin; schedules.mpin, upin.
bool is_secret_column(const str& table_name, const str& column);

// The cell that address designates (fields split at runs of ':'): with a third
// field, the row whose id the request variable of that name holds, in the
// table field 0 names; without, the detail row of the account whose id the
// variable "id" holds (its `users` row's type and id), field 0 unused.
// Empty when the table, row or account is missing; a secret cell is
// masked_secret_text unless secrets is shown.
str get_table_value_by_address(const std::map<str, str>& variables, const str& address, cell_secrets secrets);
