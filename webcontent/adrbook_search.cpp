// webcontent/adrbook_search.cpp -- the keypad search over address books and
// extensions (see the header).
#include "webcontent/adrbook_search.h"

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"

namespace {

// The digits of the bytes 64 to 127.
const char keypad_table[] = "0222333444555666777788899990000002223334445556667777888999900000";

// Converts only as many bytes of the text as there are digits: with three digits the first three
// bytes are compared. A shorter text cannot match.
bool prefix_matches(const str& text, const str& digits)
{
    if (text.length() < digits.length())
        return false;
    return keypad_digits(text.left(digits.length())) == digits;
}

void file_entry(adrbook_entry_map& entries, const adrbook_entry& entry)
{
    // The key sorts by last name, then first name, then number. An entry with the same three texts
    // replaces the earlier one, also when the two come from different collectors filling the same
    // map.
    entries[str::format("%s %s %s", entry.last, entry.first, entry.number)] = entry;
}

adrbook_entry make_entry(const str& first, const str& last, const str& number, const str& display)
{
    adrbook_entry entry;
    entry.first = first;
    entry.last = last;
    // The blank goes in only between two names; with one of them empty the other stands alone.
    entry.name = !first.empty() && !last.empty() ? first + " " + last : first + last;
    entry.number = number;
    entry.display = display;
    return entry;
}

}

str keypad_digits(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        // Without the cast, bytes from 128 up could be negative where char is signed, and the
        // range test relies on the plain value.
        unsigned char c = (unsigned char)text.at(i);
        // Each byte gives exactly one digit, so lengths stay equal. Bytes outside the table give
        // '0': the character "5" (53) and a blank (32) both do.
        out.append(c >= 64 && c < 128 ? keypad_table[c - 64] : '0');
    }
    return out;
}

bool adrbook_names_match(const str& first, const str& last, const str& digits)
{
    // No digits match everybody. Otherwise the start of either name is enough; digits that fit
    // only the middle of a name do not match.
    return digits.empty() || prefix_matches(first, digits) || prefix_matches(last, digits);
}

// The limit counts what this call files, not the size of the map, so several books collected into
// one map can exceed it together. Rows are taken in the order given, which decides who is left
// out.
void collect_adrbook_entries(adrbook_entry_map& entries, const std::vector<int>& rows, const str& digits, int limit)
{
    int taken = 0;
    for (int row : rows) {
        if (taken >= limit)
            return;
        str first = adrbook.get(row, column::first);
        str last = adrbook.get(row, column::name);
        str number = adrbook.get(row, column::number);
        // Passed-over rows do not count towards the limit. An entry needs at least one name and a
        // number.
        if ((first.empty() && last.empty()) || number.empty() || !adrbook_names_match(first, last, digits))
            continue;
        file_entry(entries, make_entry(first, last, number, adrbook.get(row, column::display_number)));
        taken++;
    }
}

void collect_domain_adrbook(adrbook_entry_map& entries, const str& domain_id, const str& digits, int limit)
{
    // Rows of the domain with an empty user are its shared book; personal entries carry an account
    // there.
    std::vector<int> rows = adrbook.select_rows_2(column::domain, domain_id, column::user, str(), all_rows, 0, false);
    collect_adrbook_entries(entries, rows, digits, limit);
}

void collect_personal_adrbook(adrbook_entry_map& entries, const str& account_id, const str& digits, int limit)
{
    // Without this an empty account would select the rows with an empty user, which are the shared
    // entries, and of all domains.
    if (account_id.empty() || account_id == "0")
        return;
    collect_adrbook_entries(entries, adrbook.select_rows(column::user, account_id, all_rows, 0, false), digits,
                            limit);
}

// Has no limit, unlike the address books: each matching extension is filed.
void collect_domain_extensions(adrbook_entry_map& entries, int domain_id, const str& digits)
{
    for (int account : users.select_rows_2(column::domain, str(domain_id, 0), column::type, "extensions", all_rows,
                                           0, false)) {
        str first = get_extension_field(account, column::first_name);
        str last = get_extension_field(account, column::display_name);
        if ((first.empty() && last.empty()) || !adrbook_names_match(first, last, digits))
            continue;
        // An extension has no separate number here, so its account name serves as both the number
        // and the displayed one.
        str name = get_account_name(account);
        file_entry(entries, make_entry(first, last, name, name));
    }
}
