// webadmin/adrbook_pages.h -- the address-book lists of the administration
// pages, the user pages and the user portal, and the edit form's values.
// A list shows at most `limit` entries (10 when below 1): the smallest sort
// keys among the entries that match the search (a lower-cased substring of
// one of the searched fields); an entry of a key already shown replaces it.
// Cells are HTML-escaped; the click-to-dial links are URL-encoded and
// escaped for their attribute.
// Owns:    nothing; reads `adrbook`, writes the edit form's session values.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

struct http_session;

// The shared book of the domain (shared set) or the account's personal
// book, sorted by display number: check boxes in a personal book, and in the
// shared one when account_id is 0; call links when account_id is not 0; the
// number links to edit_page when that is given.
void emit_adrbook_list(str& out, int domain_id, int account_id, const str& search, int limit, bool shared,
                       const str& edit_page);
// The account's personal book in the user portal, sorted by display number;
// edit and delete links when both pages are given.
void emit_pac_adrbook(str& out, int account_id, const str& search, int limit, const str& delete_page,
                      const str& edit_page);
// The account's personal book for touch screens, by capitalised last name
// ("Unknown" for none) under one heading per first letter.
void emit_pac_adrbook_iphone(str& out, int account_id, const str& search, int limit);
// The entry's cells into the session values adrbook, first, last, number,
// speed, type, cmc and comment; empty values for a row that does not exist.
void emit_adrbook_form(http_session& session, const str& entry_id);
