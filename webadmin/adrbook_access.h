// webadmin/adrbook_access.h -- which address-book rows a web session may
// change or read. The domain's shared book (rows of the domain with an
// empty `user`) belongs to the administrators (levels 0 and 1); a user or
// console login (levels 2 and 3) reaches only the personal rows whose
// `user` is its session's "id". Every row must be of the session's domain.
// Owns:    nothing; reads `adrbook` and the session.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

struct http_session;

// The book a form names: the shared one for `mode` "domain", else the
// personal book of the session's "id".
struct adrbook_book {
    bool shared = false;
    str domain;         // decimal domain id
    str owner;          // the account id of a personal book; empty for the shared one
    bool allowed = false;   // the session may change this book
};

adrbook_book choose_adrbook_book(const http_session& session, const str& mode, const str& current_domain);
// The row is one of the book's.
bool adrbook_row_in_book(int row, const adrbook_book& book);
// The session may change or delete the row (the bulk actions and the
// deletion link).
bool adrbook_row_changeable(const http_session& session, int row, const str& current_domain);
// The session may read the row into the edit form: a row of its domain,
// and at levels 2 and 3 a shared one or one of its own.
bool adrbook_row_readable(const http_session& session, int row);
