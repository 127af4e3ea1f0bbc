// webcontent/search_suggestions.cpp -- the suggestion lists (see the header).
#include "webcontent/search_suggestions.h"

#include <algorithm>
#include <vector>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"
#include "webcontent/ajax_envelopes.h"

namespace {

// Builds the XML answers for text typed into a search field. The account lists start at a row of
// users, follow its alias cell to the name in user_alias and its id cell to the row in the table
// of its type; the other two lists read adrbook. Candidate rows are sorted by row number, filtered
// by prefix and written as L elements between the list envelope's opening and closing text. With
// no candidates the envelope is still complete. The caller must hold ctrl_run_mutex throughout, as
// cells are read by reference.
bool suggest_begins_with(const str& text, const str& prefix)
{
    return text.length() >= prefix.length() && text.left(prefix.length()) == prefix;
}

// Bytes outside A to Z come back unchanged, so accented letters match only in the same case.
char suggest_lower_ascii(int c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : (char)c;
}

// lower_prefix is already lower-cased; only A to Z of the text are folded.
bool suggest_begins_with_folded(const str& text, const str& lower_prefix)
{
    // An empty prefix gives 0 and matches any text, even an empty one. Callers that do not want
    // this must test the prefix themselves, as ajax_search_accounts does.
    int n = lower_prefix.length();
    if (text.length() < n)
        return false;
    // Both sides are compared as char, so that bytes above 0x7F match whichever sign they are read
    // with.
    for (int i = 0; i < n; i++)
        if (suggest_lower_ascii(text.at(i)) != (char)lower_prefix.at(i))
            return false;
    return true;
}

// Rows of the table whose column holds the value, in row order (the value
// index lists a row that changed its cell behind the others).
std::vector<int> suggest_rows_in_order(const table& t, const str& column, const str& value)
{
    std::vector<int> rows = t.select_rows(column, value, 0x7fffffff, 0, false);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> suggest_domain_accounts(int domain_id)
{
    // Domain 0 ends here, before a query that would look for rows whose domain cell is "0".
    if (domain_id == 0)
        return std::vector<int>();
    return suggest_rows_in_order(users, column::domain, str(domain_id, 0));
}

// The alias cell of a users row holds the row number of the account's primary alias in user_alias.
int suggest_primary_alias_row(int account_row)
{
    return users.cell(account_row, column::alias).to_int();
}

// The alias's display, which is its name unless set otherwise.
str suggest_alias_display(int alias_row)
{
    const str& display = user_alias.cell(alias_row, column::display);
    return display.empty() ? user_alias.get(alias_row, column::name) : display;
}

// The value is escaped but the element name is not, so the name must be a plain literal.
void suggest_append_element(str& out, const char* name, const str& value)
{
    out.append(str::format("<%s>%s</%s>", name, xml_escape(value), name));
}

// What a type list writes after <N> for one account.
typedef void (*suggest_type_row_details)(str& out, int account_row);

// For types that list the name alone. It spares suggest_type_list a test for a missing function.
void suggest_no_details(str&, int) {}

void suggest_extension_details(str& out, int account_row)
{
    // The id cell points into the table of the account's type, here extensions; it is not the row
    // number of the account itself.
    int row = users.cell(account_row, column::id).to_int();
    suggest_append_element(out, "F", extensions.get(row, column::first_name));
    suggest_append_element(out, "D", extensions.get(row, column::display_name));
}

void suggest_service_flag_details(str& out, int account_row)
{
    suggest_append_element(out, "D", srvflags.get(users.cell(account_row, column::id).to_int(), column::display));
}

// Shared body of the five lists of one type: it picks the accounts, writes N and leaves the
// further elements to the details function.
str suggest_type_list(const str& prefix, int domain_id, const char* type, suggest_type_row_details details)
{
    expect_ctrl_run_mutex();
    str out = list_envelope_open;
    for (int row : suggest_domain_accounts(domain_id)) {
        if (users.cell(row, column::type) != type)
            continue;
        int alias = suggest_primary_alias_row(row);
        // The prefix is tested against the alias name, while the N element shows the alias
        // display. An alias named "401" with the display "Front desk" is found by "40" and not by
        // "Fro".
        if (!suggest_begins_with(user_alias.cell(alias, column::name), prefix))
            continue;
        out.append("<L>");
        suggest_append_element(out, "N", suggest_alias_display(alias));
        details(out, row);
        out.append("</L>");
    }
    out.append(list_envelope_close);
    return out;
}

// Ties an account type, as written in the type cell of users, to the table of its rows and the
// column that holds the display.
struct suggest_display_source {
    const char* type;
    table* rows;
    const char* column;
};

// Extensions have no entry, since ajax_search_accounts reads their first name and display name
// itself. A new account type needs an entry here, or its display stays empty.
const suggest_display_source suggest_display_sources[] = {
    {"attendants", &attendants, column::display}, {"acds", &acds, column::display},
    {"hunts", &hunts, column::display},           {"ivrnodes", &ivrnodes, column::display},
    {"srvflags", &srvflags, column::display},     {"hoots", &hoots, column::display},
    {"conferences", &conferences, column::name},  {"orbits", &orbits, column::name},
};

}  // namespace

// The type text passed on here and in the next four functions is compared with the type cell of
// users and must match it exactly.
str ajax_extension_list(const str& prefix, int domain_id)
{
    return suggest_type_list(prefix, domain_id, "extensions", suggest_extension_details);
}

str ajax_attendant_list(const str& prefix, int domain_id)
{
    return suggest_type_list(prefix, domain_id, "attendants", suggest_no_details);
}

str ajax_conference_room_list(const str& prefix, int domain_id)
{
    return suggest_type_list(prefix, domain_id, "conferences", suggest_no_details);
}

str ajax_service_flag_list(const str& prefix, int domain_id)
{
    return suggest_type_list(prefix, domain_id, "srvflags", suggest_service_flag_details);
}

str ajax_ivr_list(const str& prefix, int domain_id)
{
    return suggest_type_list(prefix, domain_id, "ivrnodes", suggest_no_details);
}

str ajax_speed_codes(const str& prefix, int domain_id)
{
    expect_ctrl_run_mutex();
    str out = list_envelope_open;
    // Written before the rows are looked up, so the heading row appears even when the domain is 0
    // or has no codes.
    out.append("<L><code>Codes in Use</code></L>");
    std::vector<int> rows = domain_id == 0 ? std::vector<int>() : suggest_rows_in_order(adrbook, column::domain, str(domain_id, 0));
    // Applies when the prefix is exactly "8": that lists "*12" and leaves out "812", while the
    // prefix "81" is compared as usual and lists "812".
    bool star_codes = prefix == "8";
    for (int row : rows) {
        const str& code = adrbook.cell(row, column::speed);
        if (star_codes ? code.at(0) == '*' : suggest_begins_with(code, prefix)) {
            out.append("<L>");
            suggest_append_element(out, "code", code);
            out.append("</L>");
        }
    }
    out.append(list_envelope_close);
    return out;
}

str ajax_search_adrbook(const str& prefix, int domain_id, int account_id)
{
    expect_ctrl_run_mutex();
    str out = list_envelope_open;
    // The owner is the account as its alias names it; without one nothing is
    // listed, since an empty owner would select the domain-wide entries.
    str owner = user_alias.get(suggest_primary_alias_row(account_id), column::user);
    // All three conditions are needed before the query: a domain, an account and an owner name.
    // Otherwise the envelope goes out empty.
    if (domain_id != 0 && account_id != 0 && !owner.empty()) {
        // Lower-cased once here, because suggest_begins_with_folded folds only the text and
        // expects the prefix already folded.
        str lower = prefix.to_lower();
        std::vector<int> rows =
            adrbook.select_rows_2(column::user, owner, column::domain, str(domain_id, 0), 0x7fffffff, 0, false);
        std::sort(rows.begin(), rows.end());
        for (int row : rows) {
            const str& first = adrbook.cell(row, column::first);
            const str& name = adrbook.cell(row, column::name);
            // Either name is enough: "mi" finds a first name "Mia" as well as a last name
            // "Miller".
            if (!suggest_begins_with_folded(first, lower) && !suggest_begins_with_folded(name, lower))
                continue;
            out.append("<L>");
            suggest_append_element(out, "N", adrbook.get(row, column::number));
            suggest_append_element(out, "F", first);
            suggest_append_element(out, "D", name);
            out.append("</L>");
        }
    }
    out.append(list_envelope_close);
    return out;
}

str ajax_search_accounts(const str& prefix, int domain_id)
{
    expect_ctrl_run_mutex();
    str out = list_envelope_open;
    str lower = prefix.to_lower();
    // An empty prefix would match every account, so the lookup is skipped and the list stays
    // empty.
    for (int row : prefix.empty() ? std::vector<int>() : suggest_domain_accounts(domain_id)) {
        const str& type = users.cell(row, column::type);
        str name = user_alias.get(suggest_primary_alias_row(row), column::name);
        int type_row = users.cell(row, column::id).to_int();
        // For types other than extensions first stays empty. It cannot match, since the prefix has
        // at least one character here, and the F element is written empty.
        str first, display;
        if (type == "extensions") {
            first = extensions.get(type_row, column::first_name);
            display = extensions.get(type_row, column::display_name);
        } else {
            display = get_account_display_by_type(type_row, type);
        }
        if (!suggest_begins_with_folded(first, lower) && !suggest_begins_with_folded(display, lower) &&
            !suggest_begins_with_folded(name, lower))
            continue;
        out.append("<L>");
        suggest_append_element(out, "N", name);
        suggest_append_element(out, "F", first);
        suggest_append_element(out, "D", display);
        suggest_append_element(out, "T", type);
        out.append("</L>");
    }
    out.append(list_envelope_close);
    return out;
}

// Searches the short source table by type. An unlisted type, extensions included, gives an empty
// text without reading a table.
str get_account_display_by_type(int row_id, const str& type)
{
    for (const suggest_display_source& source : suggest_display_sources)
        if (type == source.type)
            return source.rows->get(row_id, source.column);
    return str();
}
