// webadmin/adrbook_pages.cpp -- the address-book lists and the edit form's
// values (see the header).
#include "webadmin/adrbook_pages.h"

#include <map>
#include <vector>

#include "accounts/html_builders.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/web_text.h"
#include "starcodes/click_to_dial_link.h"

namespace {

// Builds the address-book lists by walking one book's rows, taking a sort key from each and
// rendering HTML only for rows that can still be shown. Each list function lowers the search text
// once, and the matchers depend on that. The key test comes first, then the filter, then the
// rendering, and limited_entries keeps the results ordered and within the limit. The finished map
// goes out as table rows or, for touch screens, under letter headings. The edit form takes a
// separate path and copies one row's cells into session variables.
const int listed_rows = 0x7fffffff;
const int default_limit = 10;

// A-Z lowered, every other byte as it is.
str lower_ascii(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        char c = text.at(i);
        // Only ASCII letters are folded, so an accented capital in a search does not match its
        // small form.
        out.append(c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c);
    }
    return out;
}

// The filter must already be lower-cased, since only the text is lowered here; a filter of "Smith"
// would never match. Position 0 counts as a match.
bool adrbook_filter_match(const str& filter, const str& text)
{
    return filter.empty() || lower_ascii(text).find(filter) >= 0;
}

// One matching text is enough. An empty filter accepts the entry whatever the texts are, even when
// all of them are empty.
bool any_field_matches(const str& filter, const std::vector<str>& texts)
{
    if (filter.empty())
        return true;
    for (const str& text : texts)
        if (adrbook_filter_match(filter, text))
            return true;
    return false;
}

// The number as typed is preferred, with the stored number as the fallback. Two of the lists also
// use the result as their sort key, so changing it changes both order and duplicates.
str shown_number(int row)
{
    str display = adrbook.get(row, column::display_number);
    return display.empty() ? adrbook.get(row, column::number) : display;
}

// A shared entry is a row of the domain with an empty user column. A personal book is selected by
// user alone, so domain_id is ignored there and callers may pass 0.
std::vector<int> book_rows(int domain_id, int account_id, bool shared)
{
    if (shared)
        return adrbook.select_rows_2(column::domain, str(domain_id, 0), column::user, str(), listed_rows, 0, false);
    // Account 0 means no account; without this return the query would look for a user "0".
    if (account_id == 0)
        return std::vector<int>();
    return adrbook.select_rows(column::user, str(account_id, 0), listed_rows, 0, false);
}

// The smallest keys among the matching entries: an entry is built only while
// it can still be among them.
class limited_entries {
public:
    explicit limited_entries(int limit) : limit_(limit < 1 ? default_limit : limit) {}
    // Tells whether an entry with this key could still be listed. With limit 2 and keys A and C
    // held, B passes because it would push out C, and C passes because it would replace its equal,
    // but D is refused. The limit is at least 1, so the map is not empty when its last key is
    // read.
    bool considered(const str& key) const
    {
        return (int)entries.size() < limit_ || !(entries.rbegin()->first < key);
    }
    void file(const str& key, const str& text)
    {
        entries[key] = text;
        // One call adds at most one key, so removing the largest restores the limit. Filing B into
        // A and C with limit 2 leaves A and B. A key dropped here cannot be needed later, because
        // the largest key held only gets smaller once the map is full.
        if ((int)entries.size() > limit_)
            entries.erase(std::prev(entries.end()));
    }
    std::map<str, str> entries;

private:
    int limit_;
};

// The text goes in unescaped because some callers pass links; plain values must go through
// html_escape first.
str td(const str& text)
{
    return "<td>" + text + "</td>";
}

str list_row(int row, int account_id, bool shared, const str& edit_page, const str& number)
{
    str cells;
    if (!shared || account_id == 0)
        cells.append(str::format("<td><input type=\"checkbox\" name=address_%d id=%d/></td>", row, row));
    str escaped = html_escape(number);
    // The link is wrapped around the number after escaping, otherwise its own tags would show as
    // text.
    if (!edit_page.empty())
        escaped = str::format("<a href=\"%s?adrbook=%d\">%s</a>", edit_page, row, escaped);
    cells.append(td(escaped));
    cells.append(td(html_escape(adrbook.get(row, column::first))));
    cells.append(td(html_escape(adrbook.get(row, column::name))));
    cells.append(td(html_escape(adrbook.get(row, column::cmc))));
    cells.append(td(html_escape(adrbook.get(row, column::speed))));
    if (account_id != 0) {
        // The call uses the stored number, not the display form shown in the cell.
        str link = make_click_to_dial_link(account_id, adrbook.get(row, column::number), false);
        cells.append(str::format("<td><a href=\"%s\"><img src=\"img/call.png\"></a></td>", escape_html_entities(link)));
    }
    return cells;
}

// Unlike list_row, the number itself is the call link, and the client matter code and speed-dial
// code are left out.
str pac_row(int row, int account_id, const str& delete_page, const str& edit_page, const str& number)
{
    str escaped = html_escape(number);
    if (account_id != 0) {
        str link = make_click_to_dial_link(account_id, adrbook.get(row, column::number), true);
        escaped = str::format("<a href=\"%s\">%s</a>", escape_html_entities(link), escaped);
    }
    str cells = td(escaped);
    cells.append(td(html_escape(adrbook.get(row, column::first))));
    cells.append(td(html_escape(adrbook.get(row, column::name))));
    // The two icons come as a pair: if either page is missing, neither is shown. The row id
    // travels as adrbook to the edit page and as adrbookdel to the delete page.
    if (!edit_page.empty() && !delete_page.empty())
        cells.append(str::format(
            "<td align=center><a href=\"%s?adrbook=%d\"><img src=\"img/pac_edit_adr.png\" alt=\"edit\" "
            "class=\"small\"></a></td><td align=center><a href=\"%s?adrbookdel=%d\" onclick=\"return "
            "confirm_delete();\"><img src=\"img/pac_del_adr.png\" alt=\"delete\" class=\"small\"></a></td>",
            edit_page, row, delete_page, row));
    return cells;
}

// The last name, "Unknown" for none, its first letter in upper case.
str letter_key(int row)
{
    str key = adrbook.get(row, column::name);
    if (key.empty())
        return "Unknown";
    char c = key.at(0);
    if (c >= 'a' && c <= 'z') {
        // Only the first character changes, so "de Vries" becomes "De Vries" and "smith" files
        // under the same key as "Smith".
        str rest = key.substr(1);
        key = str();
        key.append((char)(c - 'a' + 'A'));
        key.append(rest);
    }
    return key;
}

// Relies on the map's order to bring keys with the same first letter together; a heading is
// written only when the letter differs from the previous entry's.
void emit_letter_groups(str& out, const std::map<str, str>& entries)
{
    char previous = 0;
    bool first = true;
    for (const auto& entry : entries) {
        char letter = entry.first.empty() ? 0 : entry.first.at(0);
        if (letter >= 'a' && letter <= 'z')
            letter = (char)(letter - 'a' + 'A');
        // The first flag forces a heading for the first entry, even if its letter equals the
        // starting value 0 of previous.
        if (first || letter != previous) {
            out.append("<div class=\"letter_grouping\">");
            out.append(html_escape(str(letter, 1)));
            out.append("</div>");
        }
        out.append(entry.second);
        previous = letter;
        first = false;
    }
}

}

void emit_adrbook_list(str& out, int domain_id, int account_id, const str& search, int limit, bool shared,
                       const str& edit_page)
{
    str filter = lower_ascii(search);
    limited_entries list(limit);
    for (int row : book_rows(domain_id, account_id, shared)) {
        str number = shown_number(row);
        if (!list.considered(number))
            continue;
        // Both forms of the number are searched, so a search can hit the number as typed or as
        // stored.
        if (!any_field_matches(filter, {number, adrbook.get(row, column::number), adrbook.get(row, column::first),
                                        adrbook.get(row, column::name), adrbook.get(row, column::cmc),
                                        adrbook.get(row, column::speed)}))
            continue;
        list.file(number, list_row(row, account_id, shared, edit_page, number));
    }
    out.append(append_row_list(list.entries, true));
}

void emit_pac_adrbook(str& out, int account_id, const str& search, int limit, const str& delete_page,
                      const str& edit_page)
{
    str filter = lower_ascii(search);
    limited_entries list(limit);
    for (int row : book_rows(0, account_id, false)) {
        str number = shown_number(row);
        if (!list.considered(number))
            continue;
        // Client matter code and speed-dial code are not searched here, as this list does not show
        // them.
        if (!any_field_matches(filter, {number, adrbook.get(row, column::number), adrbook.get(row, column::first),
                                        adrbook.get(row, column::name)}))
            continue;
        list.file(number, pac_row(row, account_id, delete_page, edit_page, number));
    }
    out.append(append_row_list(list.entries, true));
}

void emit_pac_adrbook_iphone(str& out, int account_id, const str& search, int limit)
{
    str filter = lower_ascii(search);
    limited_entries list(limit);
    for (int row : book_rows(0, account_id, false)) {
        str key = letter_key(row);
        if (!list.considered(key))
            continue;
        // The key stands in for the last name, so searching for "unk" also finds entries without
        // one.
        if (!any_field_matches(filter, {shown_number(row), adrbook.get(row, column::number),
                                        adrbook.get(row, column::first), key}))
            continue;
        list.file(key, str::format("<div class=\"entry\" onClick=\"load_page(this, %d);\">%s <b>%s</b></div>", row,
                                   html_escape(adrbook.get(row, column::first)), html_escape(key)));
    }
    emit_letter_groups(out, list.entries);
}

void emit_adrbook_form(http_session& session, const str& entry_id)
{
    int row = entry_id.to_int();
    // The found flag guards every read below, so a missing row is never read.
    bool found = row > 0 && adrbook.has_row(row);
    str display = found ? adrbook.get(row, column::display_number) : str();
    // The id is kept as given even when no row exists. The other values are then set to empty
    // rather than skipped, so those of a previously edited entry do not stay in the session.
    session.variables["adrbook"] = entry_id;
    session.variables["first"] = found ? adrbook.get(row, column::first) : str();
    session.variables["last"] = found ? adrbook.get(row, column::name) : str();
    session.variables["number"] = found ? (display.empty() ? adrbook.get(row, column::number) : display) : str();
    session.variables["speed"] = found ? adrbook.get(row, column::speed) : str();
    session.variables["type"] = found ? adrbook.get(row, column::type) : str();
    session.variables["cmc"] = found ? adrbook.get(row, column::cmc) : str();
    session.variables["comment"] = found ? adrbook.get(row, column::comment) : str();
}
