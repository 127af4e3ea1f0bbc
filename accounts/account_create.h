// accounts/account_create.h -- making an account or giving it new names: its
// `users` row and its `user_alias` rows.
// Owns:    nothing; writes `users` and `user_alias`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web forms, the SOAP interface, the domain import, the trunks'
//          CO-line set-up (the application threads).
//
// The outcome goes into the session's variables as well as the result, so
// that the form page that follows can show it: "invalid_user_type",
// "no_more_dom_accounts", "no_more_dom_extensions", "user_exists" (each
// "true"), and on success "user_created" "true" and "user_primary" (the typed
// text of the primary name).
#pragma once

#include <vector>

#include "runtime/str.h"
#include "accounts/http_session.h"

// Creates an account of the type (session variable "id" empty or 0), or
// replaces every alias of the account "id" names, in the domain that
// "domain" names (0: no quota applies). The typed names in their stored form
// become its aliases in the order given, the first the primary. Nothing is
// written when a check fails: an unknown type, a full domain (new accounts
// only), no name left, or a name that another account holds (a disabled one
// too). The detail row is the caller's: it writes its id into `users`.`id`.
// The account id, or 0.
int create_account(http_session& session, const std::vector<str>& typed_names, const str& type);
