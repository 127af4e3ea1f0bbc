// webadmin/adrbook_actions.cpp -- the address-book form actions and the CSV
// import (see the header).
#include "webadmin/adrbook_actions.h"

#include <vector>

#include "accounts/http_session.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/web_text.h"
#include "web/http_request.h"
#include "webadmin/adrbook_access.h"
#include "webadmin/adrbook_list_actions.h"
#include "webadmin/form_dispatch.h"
#include "db/select_all.h"

namespace {

// The shared book has an empty owner, so the same selection then asks for the domain's rows with
// an empty `user`.
std::vector<int> book_rows(const adrbook_book& book)
{
    return adrbook.select_rows_2(column::domain, book.domain, column::user, book.owner, all_rows, 0, false);
}

void log_refusal(const http_request& request, const str& action, const char* why)
{
    if (log_enabled(5, 3))
        log_message(5, 3, str::format("Form action %s from %s refused: %s", action, request.peer_text(), why),
                    str::null);
}

// The first entry of the book with the normalised number; 0 when none.
int book_row_with_number(const adrbook_book& book, const str& number)
{
    // The selection takes two columns, number and domain; the owner is therefore compared row by
    // row. The same number may stand in the shared book and in several personal ones without
    // clashing.
    for (int row : adrbook.select_rows_2(column::number, number, column::domain, book.domain, all_rows, 0, false))
        if (adrbook.get(row, column::user) == book.owner)
            return row;
    return 0;
}

struct csv_entry {
    str first;
    str last;
    str typed;
    str speed;
    str cmc;
};

// Cuts one line off csv, which is what moves the import loop forward, then takes the columns by
// position: first name, last name, number, speed dial, cmc. Further columns on the line are
// ignored.
csv_entry take_csv_entry(str& csv, char sep)
{
    str line = take_csv_line(csv, sep);
    csv_entry entry;
    entry.first = take_csv_field(line, sep);
    entry.last = take_csv_field(line, sep);
    entry.typed = take_csv_field(line, sep);
    entry.speed = take_csv_field(line, sep);
    entry.cmc = take_csv_field(line, sep);
    return entry;
}

void import_entry(const adrbook_book& book, const csv_entry& entry)
{
    int domain_id = book.domain.to_int();
    str number = normalize_phone_number(domain_id, entry.typed);
    // An entry needs at least one of the two names and a number that is not empty after
    // normalising; any other line is passed over and the import goes on.
    if ((entry.first.empty() && entry.last.empty()) || number.empty())
        return;
    // A number already in the book is updated instead of added again, so importing the same text
    // twice leaves one entry, and of two lines with one number the later wins.
    int row = book_row_with_number(book, number);
    if (row == 0) {
        row = adrbook.new_row(false);
        if (row == 0)
            return;
        adrbook.set(row, column::domain, book.domain, false, false);
        adrbook.set(row, column::number, number, false, false);
        // A shared entry gets no `user`; that absence is what makes it shared.
        if (!book.shared)
            adrbook.set(row, column::user, book.owner, false, false);
    }
    adrbook.set(row, column::display_number, entry.typed, false, false);
    adrbook.set(row, column::cmc, entry.cmc, false, false);
    adrbook.set(row, column::first, entry.first, false, false);
    adrbook.set(row, column::name, entry.last, true, true);
    // Only a speed dial that starts with "*" is taken over. "*12" is stored, while "12" or an
    // empty column leaves the one an existing entry already has.
    if (entry.speed.left(1) == "*") {
        adrbook.set(row, column::speed, entry.speed, true, true);
        make_speed_dial_unique(book.domain, row, entry.speed);
    }
}

}

// csv is taken by value because reading consumes it. The permission is tested before anything is
// cleared, so a refused import deletes nothing.
void import_adrbook_csv(const adrbook_book& book, str csv, bool clear)
{
    if (!book.allowed)
        return;
    // Clearing removes this book's rows only and comes before the first line is read, so entries
    // of the same import are not lost.
    if (clear)
        for (int row : book_rows(book))
            adrbook.delete_row(row);
    // The separator is settled once from the whole text, before lines are cut off, and then used
    // for all of them.
    char sep = detect_csv_separator(csv);
    while (!csv.empty())
        import_entry(book, take_csv_entry(csv, sep));
}

// Searches nothing itself: both values are kept in the session, where later requests can read
// them.
bool search_adrbook_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    request.session->variables["search"] = form_field(fields, "search");
    request.session->variables["maxlen"] = form_field(fields, "maxlen");
    return false;
}

bool add_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                        const str& current_domain)
{
    adrbook_book book = choose_adrbook_book(*request.session, form_field(fields, "mode"), current_domain);
    if (!book.allowed) {
        log_refusal(request, action, "the book is not this login's");
        return false;
    }
    // A missing or zero field means a new entry, any other number an existing row to overwrite.
    int row = form_field(fields, "adrbook").to_int();
    // The row number comes from the form and could name any row, so it must lie in the chosen book
    // before a cell is written.
    if (row != 0 && !adrbook_row_in_book(row, book)) {
        log_refusal(request, action, "the entry is not in the book");
        return false;
    }
    if (row == 0) {
        row = adrbook.new_row(false);
        if (row == 0)
            return false;
        adrbook.set(row, column::domain, book.domain, false, false);
        if (!book.shared)
            adrbook.set(row, column::user, book.owner, false, false);
    }
    str typed = form_field(fields, "number");
    str speed = form_field(fields, "speed");
    adrbook.set(row, column::display_number, typed, false, false);
    // Both forms are kept: the text as typed in `display_number` and the normalised one in
    // `number`, which the import uses to find existing entries.
    adrbook.set(row, column::number, normalize_phone_number(book.domain.to_int(), typed), false, false);
    adrbook.set(row, column::first, form_field(fields, "first"), false, false);
    adrbook.set(row, column::name, form_field(fields, "last"), false, false);
    adrbook.set(row, column::type, form_field(fields, "type"), false, false);
    adrbook.set(row, column::cmc, form_field(fields, "cmc"), false, false);
    adrbook.set(row, column::comment, form_field(fields, "comment"), false, false);
    adrbook.set(row, column::speed, speed, true, true);
    if (book.shared)
        make_speed_dial_unique(book.domain, row, speed);
    return false;
}

bool load_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain)
{
    adrbook_book book = choose_adrbook_book(*request.session, form_field(fields, "mode"), current_domain);
    if (!book.allowed) {
        log_refusal(request, action, "the book is not this login's");
        return false;
    }
    // Without "true" in the clear field the import adds to and updates the book instead of
    // replacing it.
    import_adrbook_csv(book, form_field(fields, "csv"), form_field(fields, "clear") == "true");
    return false;
}

bool delete_adrbook_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain)
{
    // The row number is in the field that has the action's own name. A missing or unreadable
    // number becomes 0, which adrbook_row_changeable refuses.
    int row = form_field(fields, action).to_int();
    if (adrbook_row_changeable(*request.session, row, current_domain))
        adrbook.delete_row(row);
    else
        log_refusal(request, action, "the entry is not this login's");
    return false;
}
