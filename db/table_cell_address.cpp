// db/table_cell_address.cpp -- the database cell of a page's address (see the header).
#include "db/table_cell_address.h"

#include "db/schema.h"
#include "runtime/text_tools.h"

// Turns a colon-separated address into the text of one table cell. The lookup either takes table
// and row id from the address and a request variable, or follows the account's users row to its
// detail row. Both routes end in named_cell, which checks the table name and masks secrets.
const char* const masked_secret_text = "********";

namespace {

struct secret_column {
    const char* table;
    const char* column;
};

// A column missing from this list is returned in plain text even to masked readers.
const secret_column secret_columns[] = {
    {"extensions", "password"}, {"extensions", "web_pass"}, {"extensions", "mb_pin"},
    {"domains", "prov_pass"},   {"domains", "prov_pin"},    {"domains", "email_pass"},
    {"trunks", "reg_pass"},     {"certificates", "private"}, {"conferences", "pin"},
    {"conferences", "upin"},    {"schedules", "mpin"},      {"schedules", "upin"},
};

str variable(const std::map<str, str>& variables, const str& name)
{
    auto it = variables.find(name);
    return it == variables.end() ? str() : it->second;
}

// The cell of a table outside input may name; empty for any other.
str named_cell(const str& table_name, int row_id, const str& column, cell_secrets secrets)
{
    // The name can come from the address, so it is checked before find_table sees it.
    if (row_id <= 0 || !is_table_name(table_name))
        return str();
    str value = find_table(table_name).get(row_id, column);
    // Masks whatever the cell holds, so an empty secret looks like a set one.
    if (secrets == cell_secrets::masked && is_secret_column(table_name, column))
        return masked_secret_text;
    return value;
}

}

bool is_secret_column(const str& table_name, const str& column)
{
    for (const secret_column& s : secret_columns)
        if (table_name == s.table && column == s.column)
            return true;
    return false;
}

str get_table_value_by_address(const std::map<str, str>& variables, const str& address, cell_secrets secrets)
{
    str column = field_of_runs(address, 1, ':');
    str name = field_of_runs(address, 2, ':');
    // With d=7, "domains:prov_pin:d" reads prov_pin of domains row 7.
    if (!name.empty())
        return named_cell(field_of_runs(address, 0, ':'), variable(variables, name).to_int(), column, secrets);
    int account = variable(variables, "id").to_int();
    if (account <= 0 || !users.has_row(account))
        return str();
    return named_cell(users.get(account, "type"), users.get(account, "id").to_int(), column, secrets);
}
