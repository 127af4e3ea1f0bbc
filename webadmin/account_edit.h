// webadmin/account_edit.h -- the form action `editaccount`: the settings of
// the session's current account (session variable "id"), driven by the hint
// fields of the account pages (names, unchecked boxes, WAV and picture
// uploads) and by fields named after a column, or "table:column:variable"
// for a cell of another table.
//
// Who may write what:
//   level 0      every field;
//   level 1      rows of its own domain only (its `domains` row, its
//                accounts and their detail rows, rows whose `domain` is its
//                own), never `users` domain/type/id/alias nor the `domains`
//                limits and credit;
//   levels 2, 3  only the own account's extension row, and only the columns
//                single_request_column_allowed opens (no names, no uploads
//                into other columns).
// A posted "********" keeps the stored value (the pages never show a secret).
// Owns:    nothing; writes the account's rows and files under recordings/.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The action; false: the page is served afterwards.
bool edit_account_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
