// apis/soap_db_requests.cpp -- DBGet, DBSet, DBSearch and DBIndex (see the
// header).
#include "apis/soap_db_requests.h"

#include <climits>
#include <map>
#include <set>
#include <vector>

#include "apis/soap_dispatch.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"

namespace {

// The parameters of one database request, as far as it has them.
struct db_parameters {
    str table;
    int index = 0;
    int skip = 0;
    // A search without a Max element is not limited.
    int max = INT_MAX;
    bool back = false;
    std::set<str> names;                // DBGet's Column Name children
    std::map<str, str> columns;         // DBSet's and DBSearch's Name -> Value pairs
};

// One Column parameter: its Name children into names, its last Name and
// last Value as a pair (dropped when the Name is empty).
void read_column(const str& content, db_parameters& out)
{
    // Works on a copy, because soap_next_element cuts each element it returns off the front of its
    // argument.
    str rest = content;
    soap_element e;
    // Both are kept until the loop ends, so Value may come before Name. A Name without a Value
    // gives an empty value, which DBSet writes into the cell and DBSearch compares with.
    str name, value;
    while (soap_next_element(rest, e)) {
        if (e.name.equals_nocase("Name")) {
            name = soap_text(e.content);
            out.names.insert(name);
        } else if (e.name.equals_nocase("Value")) {
            value = soap_text(e.content);
        }
    }
    if (!name.empty())
        out.columns[name] = value;
}

db_parameters read_parameters(const str& content)
{
    db_parameters p;
    str rest = content;
    soap_element e;
    while (soap_next_element(rest, e)) {
        // Element names match in any case and unknown ones are skipped. A repeated Table, Index,
        // Skip, Max or Back replaces the earlier one, while Column elements add up.
        if (e.name.equals_nocase("Table"))
            p.table = soap_text(e.content);
        else if (e.name.equals_nocase("Index"))
            p.index = soap_text(e.content).to_int();
        else if (e.name.equals_nocase("Skip"))
            p.skip = soap_text(e.content).to_int();
        else if (e.name.equals_nocase("Max"))
            p.max = soap_text(e.content).to_int();
        else if (e.name.equals_nocase("Back"))
            p.back = soap_text(e.content) == "true";
        else if (e.name.equals_nocase("Column"))
            read_column(e.content, p);
    }
    return p;
}

// The table the name reaches, null for a name outside input may not use.
table* named_table(const str& name)
{
    // The name is checked first because find_table returns a reference, which leaves its caller no
    // null to test.
    return is_table_name(name) ? &find_table(name) : nullptr;
}

// The account that owns the extension row, 0 when none does.
int extension_account(int row_id)
{
    // The id alone is not enough: the type says which table a `users` row's id refers to.
    return users.find_row_2(column::id, str(row_id, 0), column::type, str("extensions"));
}

// Writes the pairs into the row (a new one for Index 0) and the row file
// once; the row written, 0 when nothing was.
int write_cells(table& t, const str& table_name, int row_id, const std::map<str, str>& columns)
{
    if (row_id == 0)
        row_id = t.new_row(false);
    // Catches a negative Index as well as a new row that could not be made, before any cell is
    // set.
    if (row_id <= 0)
        return 0;
    // Only remembered in the loop; the push waits until the row is written, so the registrations
    // get a password that is already stored.
    int password_account = 0;
    for (const auto& c : columns) {
        t.set(row_id, c.first, c.second, false, true);
        if (table_name == "extensions" && c.first == "password")
            password_account = extension_account(row_id);
    }
    // If there is still no such row after the sets, no row file is written and the reply carries
    // Index 0.
    if (!t.has_row(row_id))
        return 0;
    t.write_row(row_id, true);
    if (password_account != 0)
        push_account_password(password_account);
    return row_id;
}

std::vector<int> select_ids(const table& t, const db_parameters& p)
{
    // The map holds each column name once: two conditions on the same column count as one, with
    // the later value.
    std::vector<std::pair<str, str>> c(p.columns.begin(), p.columns.end());
    switch (c.size()) {
    case 0:
        return t.list_rows(p.max, p.skip, p.back);
    case 1:
        return t.select_rows(c[0].first, c[0].second, p.max, p.skip, p.back);
    case 2:
        return t.select_rows_2(c[0].first, c[0].second, c[1].first, c[1].second, p.max, p.skip, p.back);
    case 3:
        return t.select_rows_3(c[0].first, c[0].second, c[1].first, c[1].second, c[2].first, c[2].second, p.max,
                               p.skip, p.back);
    // Four or more conditions find nothing, rather than dropping some and returning rows that were
    // not asked for.
    default:
        return {};
    }
}

}  // namespace

str api_db_get(const str& content)
{
    expect_ctrl_run_mutex();
    db_parameters p = read_parameters(content);
    table* t = named_table(p.table);
    str items;
    if (t != nullptr && p.index != 0)
        for (const str& name : p.names) {
            items.append("<Column><Name>");
            items.append(xml_escape(name));
            items.append("</Name><Value>");
            // Both the name, unescaped when it was read, and the cell can hold markup characters,
            // so each is escaped for the reply.
            items.append(xml_escape(t->get(p.index, name)));
            items.append("</Value></Column>");
        }
    return soap_reply("DBGetResponse", items);
}

str api_db_set(const str& content)
{
    expect_ctrl_run_mutex();
    db_parameters p = read_parameters(content);
    table* t = named_table(p.table);
    int written = 0;
    // Columns with an empty Name were dropped while reading, so a request with Index 12 and only
    // such columns takes the delete branch and removes row 12.
    if (t != nullptr && !p.columns.empty()) {
        written = write_cells(*t, p.table, p.index, p.columns);
    } else if (t != nullptr && p.index > 0 && t->has_row(p.index)) {
        // Reached only for an existing row; otherwise written stays 0 and the reply says that
        // nothing changed.
        t->delete_row(p.index);
        written = p.index;
    }
    return soap_reply("DBSetResponse", soap_index_item(written));
}

str api_db_search(const str& content)
{
    expect_ctrl_run_mutex();
    db_parameters p = read_parameters(content);
    table* t = named_table(p.table);
    str items;
    if (t != nullptr) {
        std::vector<int> found = select_ids(*t, p);
        // The set puts the ids in ascending order whatever Back says; Back only decides which rows
        // Skip and Max pick. With rows 1 to 5, Max 2 and Back "true", rows 5 and 4 are picked and
        // the reply lists 4, then 5.
        for (int id : std::set<int>(found.begin(), found.end()))
            items.append(soap_index_item(id));
    }
    return soap_reply("DBSearchResponse", items);
}

str api_db_index(const str& content)
{
    expect_ctrl_run_mutex();
    db_parameters p = read_parameters(content);
    table* t = named_table(p.table);
    // Reads the counter without reserving the id, so a row created before the caller's own DBSet
    // can take it. An unknown table gives no Index item at all, not Index 0.
    return soap_reply("DBIndexResponse", t != nullptr ? soap_index_item(t->next_id) : str());
}

str api_db_get_refused()
{
    return soap_reply("DBGetResponse", str());
}

str api_db_set_refused()
{
    // Carries an Index 0 item, unlike the other three refusals, since a DBSet that wrote nothing
    // also answers with one.
    return soap_reply("DBSetResponse", soap_index_item(0));
}

str api_db_search_refused()
{
    return soap_reply("DBSearchResponse", str());
}

str api_db_index_refused()
{
    return soap_reply("DBIndexResponse", str());
}
