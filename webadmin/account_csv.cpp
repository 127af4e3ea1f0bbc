// webadmin/account_csv.cpp -- accounts from a CSV text (see the header).
#include "webadmin/account_csv.h"

#include <map>
#include <vector>

#include "accounts/account_create.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/http_session.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "runtime/web_text.h"
#include "webadmin/account_field_rule.h"

namespace {

// The heading: the column names in the order of their first appearance, each
// with its last position.
struct csv_heading {
    char separator = ';';
    int width = 0;
    std::vector<str> names;
    std::map<str, int> position;
};

// One data line: its fields in heading order, missing ones empty.
struct csv_line {
    std::vector<str> fields;
    str type;
    std::vector<str> names;
};

csv_heading read_heading(str& text)
{
    // A text saved by a spreadsheet may begin with the UTF-8 byte order mark.
    if (text.left(3) == "\xEF\xBB\xBF")
        text = text.substr(3);
    csv_heading heading;
    heading.separator = detect_csv_separator(text);
    str line = take_csv_line(text, heading.separator);
    for (int i = 0; !line.empty(); i++) {
        str name = take_csv_field(line, heading.separator);
        if (heading.position.find(name) == heading.position.end())
            heading.names.push_back(name);
        heading.position[name] = i;
        heading.width = i + 1;
    }
    return heading;
}

str field_under(const csv_heading& heading, const csv_line& line, const str& name)
{
    auto it = heading.position.find(name);
    return it == heading.position.end() ? str() : line.fields[it->second];
}

csv_line read_line(const csv_heading& heading, str& text)
{
    csv_line line;
    str cut = take_csv_line(text, heading.separator);
    for (int i = 0; i < heading.width; i++)
        line.fields.push_back(take_csv_field(cut, heading.separator));
    line.type = field_under(heading, line, "type");
    for (const str& name : split_to_list(field_under(heading, line, "alias"), ' '))
        line.names.push_back(name);
    return line;
}

// The columns of `users` that tie an account to its rows and its domain.
bool is_refused_users_column(const str& name)
{
    return name == column::id || name == column::type || name == column::domain || name == column::alias;
}

// The id of the first row of the table whose `name` is the value and that the
// domain may use ("0" when there is none); global_too admits the rows whose
// `global` is "true".
str row_named(table& t, const str& value, int session_level, int domain, bool global_too)
{
    for (int row : t.select_rows(column::name, value, 0x7fffffff, 0, false)) {
        if (session_level == level_system_admin || t.get(row, column::domain).to_int() == domain ||
            (global_too && t.get(row, column::global) == "true"))
            return str(row, 0);
    }
    return "0";
}

// The account a line writes to: its type and detail row.
struct csv_target {
    int account = 0;
    str type;
    int detail_row = 0;
};

void write_column(const http_session& session, const csv_target& target, const str& name, const str& given)
{
    int domain = session.number("domain");
    str value = given;
    if (users.has_column(name)) {
        if (is_refused_users_column(name)) {
            log_at(3, 5, "Account CSV: the column %s of %s is not written", name, get_account_name(target.account));
            return;
        }
        if (name == column::dial_plan)
            value = row_named(dial_plan, value, session.level, domain, true);
        if (!write_account_field_hook(session.level, "users", target.account, target.account, name, value))
            users.set(target.account, name, value, true, true);
        return;
    }
    table& detail = find_table(target.type);
    if (!detail.has_column(name))
        return;
    if (target.type == "extensions" && name == column::profile)
        value = row_named(button_lists, value, session.level, domain, false);
    if (!write_account_field_hook(session.level, target.type, target.account, target.detail_row, name, value))
        detail.set(target.detail_row, name, value, true, true);
}

void write_columns(const http_session& session, const csv_heading& heading, const csv_line& line,
                   const csv_target& target)
{
    for (const str& name : heading.names) {
        if (name == "type" || name == "alias")
            continue;
        write_column(session, target, name, field_under(heading, line, name));
    }
}

void import_line(http_session& session, const csv_heading& heading, const csv_line& line)
{
    if (line.type.empty() || line.names.empty() || !is_table_name(line.type))
        return;
    int account = create_account(session, line.names, line.type);
    if (account == 0)
        return;
    csv_target target{account, line.type, find_table(line.type).new_row(true)};
    if (line.type == "extensions")
        users.set(account, column::epid, make_unique_epid(), false, false);
    users.set(account, column::id, str(target.detail_row, 0), true, true);
    write_columns(session, heading, line, target);
}

void modify_line(const http_session& session, const csv_heading& heading, const csv_line& line)
{
    int domain = session.number("domain");
    if (line.type.empty() || line.names.empty() || domain == 0)
        return;
    for (const str& name : line.names) {
        int account = find_account(domain, normalize_phone_number(domain, name), false);
        if (account == 0) {
            log_at(3, 5, "Account %s not found in domain %s for the update", name, domains.get(domain, column::name));
            continue;
        }
        if (!is_table_name(line.type))
            continue;
        // The line's type chooses the detail table: an account of another
        // type would have a row of its own table written.
        if (users.get(account, column::type) != line.type) {
            log_at(3, 5, "Account CSV: %s is no account of type %s, not updated", name, line.type);
            continue;
        }
        csv_target target{account, line.type, users.get(account, column::id).to_int()};
        if (target.detail_row == 0 || !find_table(line.type).has_row(target.detail_row))
            continue;
        write_columns(session, heading, line, target);
    }
}

}

void import_accounts_csv(const str& text, http_session& session)
{
    str rest = text;
    csv_heading heading = read_heading(rest);
    // create_account renames the account "id" names: the page's current
    // account stays out of the import.
    auto current = session.variables.find("id");
    bool had_current = current != session.variables.end();
    str current_id = had_current ? current->second : str();
    session.variables.erase("id");
    while (!rest.empty())
        import_line(session, heading, read_line(heading, rest));
    if (had_current)
        session.variables["id"] = current_id;
}

void modify_accounts_csv(const str& text, http_session& session)
{
    str rest = text;
    csv_heading heading = read_heading(rest);
    while (!rest.empty())
        modify_line(session, heading, read_line(heading, rest));
}
