// webcontent/search_suggestions.h -- the suggestion lists of "search_suggest":
// account names of one type, any account, the session account's own address
// book, and the speed codes in use, each a list envelope with one <L> a hit,
// in row order, every value escaped for XML.
// Owns:    nothing; reads `users`, `user_alias`, `extensions`, the type tables
//          and `adrbook`.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
//
// Every list reads only the rows of the given domain; domain 0 (no session
// domain) lists nothing.
#pragma once

#include "runtime/str.h"

// Accounts of one type whose primary alias name begins with the prefix
// (case-sensitive). Rows: extensions <N> alias display, <F> first name, <D>
// display name; service flags <N> and <D> the flag's display; the others <N>.
str ajax_extension_list(const str& prefix, int domain_id);
str ajax_attendant_list(const str& prefix, int domain_id);
str ajax_conference_room_list(const str& prefix, int domain_id);
str ajax_service_flag_list(const str& prefix, int domain_id);
str ajax_ivr_list(const str& prefix, int domain_id);

// The fixed row "Codes in Use", then the speed codes of the domain's address
// book (any owner) that begin with the prefix; the prefix "8" stands for every
// code that begins with '*'.
str ajax_speed_codes(const str& prefix, int domain_id);

// The account's own address-book entries (never the domain-wide ones) whose
// first or last name begins with the prefix, ignoring the case of A to Z; an
// empty prefix lists them all. Account 0 lists nothing.
str ajax_search_adrbook(const str& prefix, int domain_id, int account_id);

// Every account of the domain whose name, first name or display begins with
// the prefix, ignoring the case of A to Z: <N> name, <F> first name, <D>
// display, <T> type. An empty prefix gives the empty list.
str ajax_search_accounts(const str& prefix, int domain_id);

// The display of an account that is not an extension, from the row of its
// type's table: `display` for attendants, ACDs, hunt groups, IVR nodes,
// service flags and hoots, `name` for conferences and orbits, empty otherwise.
str get_account_display_by_type(int row_id, const str& type);
