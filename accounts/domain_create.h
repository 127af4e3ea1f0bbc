// accounts/domain_create.h -- making a domain or renaming it: its `domains`
// row, its names (`domain_alias` rows) and, for a new one, its defaults and
// star codes; storing a domain's numbers again after its number format changes.
// Owns:    nothing; writes `domains`, `domain_alias`, `user_alias`, `adrbook`.
// Lock:    ctrl_run_mutex, held by every caller (start-up: none yet).
// Runs on: the web forms, the domain import, start-up (the default domain).
//
// The outcome goes into the session's variables: "dom_name" (a name is not
// valid) or "dom_exists" (another domain carries one), each with
// "primary_name" and "alias_name" (the names asked for, lower-cased); on
// success "dom_created" "true" and "dom_primary".
#pragma once

#include "runtime/str.h"
#include "accounts/http_session.h"

// Creates a domain (session variable "domain" empty or 0) or renames the one
// it names: the primary name and the space-separated further names, ASCII
// lower-cased, become its names in that order. Nothing is written when a
// name is not valid or belongs to another domain. The domain id, or 0.
int create_domain(http_session& session, const str& primary, const str& aliases);
// Writes the 44 default star codes of a new domain, then its row file.
void set_default_star_codes(int domain_id);
// Stores the domain's typed numbers (alias names, address-book numbers, the
// extensions' mobile numbers) again in the form its country and area code
// give; with resend_trunks the alias index is rebuilt and the trunks go to
// the core again.
void update_domain_numbers(int domain_id, bool resend_trunks);
