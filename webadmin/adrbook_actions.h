// webadmin/adrbook_actions.h -- the form actions of the address-book pages:
// add or change one entry, import a CSV text, delete one entry and set the
// list's search. `mode` "domain" names the domain's shared book, anything
// else the personal book of the session's "id"; who may change which book
// is webadmin/adrbook_access.h's rule (the shared book: levels 0 and 1).
//
// The CSV text: one entry per line, fields separated by comma, TAB or
// semicolon: first name, last name or company, number as typed, speed-dial
// code (kept only when it starts with "*"), client matter code; further
// fields are ignored. A line without a name or without a number is skipped.
// A line whose normalised number is already in the book updates that entry.
// Owns:    nothing; writes `adrbook` and the session's "search" and "maxlen".
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;
struct adrbook_book;

// Each returns false: the page is served afterwards.
bool search_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
bool add_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                        const str& current_domain);
bool load_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
bool delete_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);

// The CSV text into the book (the book must be allowed); with clear the
// book's rows go first.
void import_adrbook_csv(const adrbook_book& book, str csv, bool clear);
