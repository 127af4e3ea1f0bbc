// webadmin/adrbook_access.cpp -- the address-book access rules (see the
// header).
#include "webadmin/adrbook_access.h"

#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"

namespace {

bool administrator(const http_session& session)
{
    return session.level == level_system_admin || session.level == level_domain_admin;
}

// The account of a user's personal rows; empty when the session has none.
str own_account(const http_session& session)
{
    str id = session.variable("id");
    return id.to_int() > 0 ? id : str();
}

// Refuses an empty or zero domain, which could otherwise equal the `domain` cell of a row that
// belongs to none.
bool usable_domain(const str& domain)
{
    return domain.to_int() > 0;
}

}

adrbook_book choose_adrbook_book(const http_session& session, const str& mode, const str& current_domain)
{
    adrbook_book book;
    book.domain = current_domain;
    // Any mode other than "domain" means the personal book. For the shared book owner stays empty,
    // which is the value its rows have in `user`.
    book.shared = mode == "domain";
    if (book.shared) {
        book.allowed = administrator(session) && usable_domain(current_domain);
        return book;
    }
    book.owner = own_account(session);
    book.allowed = !book.owner.empty() && usable_domain(current_domain);
    return book;
}

// Does not look at allowed, so callers test that first: a refused personal book has an empty owner
// and would match shared rows.
bool adrbook_row_in_book(int row, const adrbook_book& book)
{
    return row > 0 && adrbook.has_row(row) && adrbook.get(row, column::domain) == book.domain &&
           adrbook.get(row, column::user) == book.owner;
}

bool adrbook_row_changeable(const http_session& session, int row, const str& current_domain)
{
    if (row <= 0 || !adrbook.has_row(row) || !usable_domain(current_domain) ||
        adrbook.get(row, column::domain) != current_domain)
        return false;
    // Within the domain an administrator may change shared rows and the personal ones of every
    // user.
    if (administrator(session))
        return true;
    str owner = own_account(session);
    // Without the empty test a session with no account would match the shared rows.
    return !owner.empty() && adrbook.get(row, column::user) == owner;
}

bool adrbook_row_readable(const http_session& session, int row)
{
    str domain = session.variable("domain");
    if (row <= 0 || !adrbook.has_row(row) || !usable_domain(domain) || adrbook.get(row, column::domain) != domain)
        return false;
    str user = adrbook.get(row, column::user);
    // At this point user is not empty, so a session without an account cannot match it.
    return user.empty() || administrator(session) || user == own_account(session);
}
