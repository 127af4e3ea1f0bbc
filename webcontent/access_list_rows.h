// webcontent/access_list_rows.h -- the rows of the IP access list page.
// Owns:    nothing: reads `accesslist` and the dictionary.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Appends one "<tr>...</tr>\r\n" per entry, sorted by mask and then address
// (a later entry of the same mask and address replaces an earlier one): the
// address and mask, the entry's type translated in the group page_name for
// the language, its reason in parentheses when it has one, and a delete link
// to page_name?da=<row id>.
void access_list_rows(str& out, const str& page_name, const str& language);
