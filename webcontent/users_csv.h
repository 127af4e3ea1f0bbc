// webcontent/users_csv.h -- a domain's accounts as CSV lines for the export
// of the account list.
// Owns:    nothing: reads `users`, `user_alias` and `extensions`.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

// Appends one line per account of the domain: name;display;type label;"MAC";"endpoint id"
// (the last two for extensions only), name and display quoted when they
// hold the separator. Sorted by name, numeric names by value (names padded
// to 10 characters); a later account of the same name replaces an earlier one.
void get_users_csv(str& out, int domain_id, const std::map<str, str>& type_labels);
