// webcontent/selection_lists.h -- the page variables that write the choices of
// the forms: select boxes and option lines of prompts, domains, languages,
// music-on-hold sources, service flags, dial plans, time zones, vendor dial
// plans, ring melodies, button profiles and conference rooms, and the rows of
// certificates and provisioning parameters. Values are marked by the session
// variable, setting or database cell each variable names; texts that come from
// the tables are escaped for HTML.
// Owns:    nothing: writes the request's page buffer.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Runs the list variable that the command names (the request has a session
// and output is on); false when the name is no list variable of this unit.
bool expand_selection_list(http_request& request, const str& name, const str& command, const str& group);

// The account-type labels of `list_users` ("list_users group type value
// label ..."): each label translated in the command's group, up to the first
// triple whose type or value is empty.
std::map<str, str> users_type_labels(http_request& request, const str& command);
