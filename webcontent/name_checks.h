// webcontent/name_checks.h -- the name checks of the administration forms
// (is a name taken, is it a service flag, do all agents of a list exist) and
// the two lookups of an account by its alias name (its id, its type).
// Owns:    nothing; reads `users` and `user_alias` through accounts/.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
//
// Each reads only the given domain; domain 0 finds nothing. Names and values
// in the answers are escaped for XML.
#pragma once

#include "runtime/str.h"

// The status answer 200 "Already Exists" when the name, trimmed of " \t\r\n",
// belongs to an enabled account of the domain; else 404 "Not Found".
str ajax_verify_extension(const str& name, int domain_id);
// The status answer 200 "Ok" when the trimmed name belongs to an enabled
// service flag of the domain; else 404 "Not Found".
str ajax_verify_service_flag(const str& name, int domain_id);
// 200 "Ok" when every name of the blank-separated list has an enabled account
// in the domain (an empty list too); else 404 "Not Found" with the first
// missing name in <extension>.
str ajax_verify_agents(const str& list, int domain_id);

// The account id (decimal text) of the alias of exactly that name in the
// domain; empty when there is none.
str get_user_id(int domain_id, const str& name);
// The `type` of that account; empty when there is none.
str get_user_type(int domain_id, const str& name);
