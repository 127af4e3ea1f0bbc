// webcontent/session_values.cpp -- session values and form state (see the header).
#include "webcontent/session_values.h"

#include "accounts/account_delete.h"
#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/table_cell_address.h"
#include "distribution/acd_agents.h"
#include "ivr/extension_helpers.h"
#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/web_text.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "webcontent/page_variables.h"
#include "webcontent/variable_command.h"

namespace {

// Expands page markers that print, test or change values held in the web session, the settings and
// the tables. expand_session_value takes the marker's first argument, picks a helper by name and
// appends the text to the request's page buffer. The session's variables are the shared state:
// load and set fill them, and later markers print or compare them, so the variable holding a row
// id must be set before a table row is loaded. The helpers that read settings or cells check the
// session's level, so lower levels get secrets masked.
bool is_system_admin(const http_request& request)
{
    return request.session->level == level_system_admin;
}

// A read that leaves an empty entry behind, which the existence tests of
// later markers then see.
str& session_value(http_request& request, const str& name)
{
    return request.session->variables[name];
}

// Looks the name up without inserting it, so a test on an absent name does not create an empty
// variable as session_value would. The pointer leads into the session's map and is dead once that
// entry is erased.
const str* existing_value(const http_request& request, const str& name)
{
    auto it = request.session->variables.find(name);
    return it == request.session->variables.end() ? nullptr : &it->second;
}

// The setting's id when key names one and the reader may see it; -1 else.
int visible_setting(const http_request& request, const str& key, bool& out_masked)
{
    int id = find_setting_id(key);
    if (id == setting_unknown)
        return -1;
    // Written only for a known key, so callers preset the flag and test the id first.
    out_masked = setting_catalogue_entry(id).secret && !is_system_admin(request);
    return id;
}

void write_setting(http_request& request, const str& key)
{
    bool masked = false;
    int id = visible_setting(request, key, masked);
    if (id < 0)
        return;
    // The mask is decided before any value is fetched, so a secret setting does not reach the page
    // below the system administrator.
    if (masked)
        request.page_buffer.append(masked_secret_text);
    else if (id == setting_log_filename)
        request.page_buffer.append(get_setting(id));
    else
        request.page_buffer.append(escape_html_entities(get_setting(id)));
}

// A '<' as "\x3c" as well, so that a name inside a script string cannot end
// the script element.
str script_string(const str& text)
{
    // The backslash escape has to run first: after the replacement it would also work on the
    // backslash of each new \x3c.
    str escaped = backslash_escape(text);
    str out;
    for (int i = 0; i < escaped.length(); i++) {
        if (escaped.at(i) == '<')
            out.append("\\x3c");
        else
            out.append((char)escaped.at(i));
    }
    return out;
}

// Writes field 1 when do-not-disturb is on and field 2 when it is off, so "dnd yes no" gives "yes"
// for an extension that has it on. An id of 0 writes nothing.
void write_dnd(http_request& request, const str& command)
{
    int account = session_value(request, "id").to_int();
    if (account == 0)
        return;
    request.page_buffer.append(command_field(command, extension_is_dnd(account, 0) ? 1 : 2));
}

// Every setting into the session under its key, as pbx.xml holds it (not a
// port given for this run only); secrets only for the system administrator.
void load_settings_into_session(http_request& request)
{
    bool all = is_system_admin(request);
    for (int id = 0; id < setting_count; id++) {
        const setting_info& info = setting_catalogue_entry(id);
        // Entries without a key have no variable name to go under. A secret is left out here, not
        // stored as "********" as a secret column is.
        if (*info.key == 0 || (info.secret && !all))
            continue;
        request.session->variables[info.key] = get_setting_for_file(id);
    }
}

// A word is either a column or name=column, which stores the column under another variable name.
// With "user=account" the sign is at 4, so name is "user" and column is "account".
void load_row_word(http_request& request, const str& table_name, int row_id, const str& word)
{
    int equals = word.find("=");
    str name = equals < 0 ? word : word.left(equals);
    str column = equals < 0 ? word : word.substr(equals + 1);
    if (name == "agent_login" && table_name == "extensions") {
        // row_id counts in the extensions table, while the agent test wants the row in users. The
        // pair of id and type finds it, and no match stores "false".
        int account = users.find_row_2(column::id, str::format("%d", row_id), column::type, "extensions");
        request.session->variables[name] = account != 0 && is_acd_agent(account) ? "true" : "false";
        return;
    }
    // The test looks at the column and not at the variable name, so a secret column stored under
    // another name is masked as well.
    if (!is_system_admin(request) && is_secret_column(table_name, column)) {
        request.session->variables[name] = masked_secret_text;
        return;
    }
    request.session->variables[name] = find_table(table_name).get(row_id, column);
}

// Field 1 is the table, field 2 the session variable that holds the row id, and the rest are the
// words to load. "load extensions id name agent_login" takes the row number from the variable id
// and sets name and agent_login. "load admin" copies the settings and ignores further fields.
void run_load(http_request& request, const str& command)
{
    str table_name = command_field(command, 1);
    if (table_name == "admin") {
        load_settings_into_session(request);
        return;
    }
    // load_row_word passes this name straight to find_table, so unknown tables must be stopped
    // here.
    if (!is_table_name(table_name)) {
        if (log_enabled(5, 0))
            log_message(5, 0, str::format("load: Table %s not found", table_name), str::null);
        return;
    }
    str index_name = command_field(command, 2);
    // An id of 0 means no row: nothing is loaded and variables from an earlier load keep their
    // values.
    int row_id = session_value(request, index_name).to_int();
    if (row_id == 0) {
        if (log_enabled(5, 2))
            log_message(5, 2, str::format("load: Index %s not set", index_name), str::null);
        return;
    }
    // Trimming keeps line breaks at the end of the marker out of the last column name.
    str words = command_rest(command, 3).trim(" \t\r\n");
    for (int i = 0;; i++) {
        str word = command_field(words, i);
        if (word.empty())
            break;
        load_row_word(request, table_name, row_id, word);
    }
}

// The alias row named by "delalias", when it belongs to the session's domain
// (any domain for the system administrator). The dispatcher copies only such
// ids; the row is checked again here because its domain may have changed.
void run_delete_user_alias(http_request& request)
{
    const str* value = existing_value(request, "delalias");
    if (value == nullptr)
        return;
    // The number is taken before the erase below, which destroys the string that value points to.
    int alias_id = value->to_int();
    // The tests run left to right, so the cell is read only for a positive id whose row exists.
    bool allowed = alias_id > 0 && user_alias.has_row(alias_id) &&
                   (is_system_admin(request) ||
                    user_alias.cell(alias_id, column::domain).to_int() == request.session->number("domain"));
    // Erased even when the deletion is refused, so one request to delete is acted on at most once.
    request.session->variables.erase("delalias");
    if (allowed)
        delete_alias(alias_id);
}

// The selection tests: the word on success, result 1 on failure.
int selection(http_request& request, bool test, const char* word)
{
    if (!test)
        return 1;
    request.page_buffer.append(word);
    return 0;
}

// An absent variable equals nothing, not even an empty value. For that reason checkn prints
// "checked" when the variable does not exist.
bool equals_existing(const http_request& request, const str& name, const str& value)
{
    const str* current = existing_value(request, name);
    return current != nullptr && *current == value;
}

// An unknown or masked setting fails for every value, even for "********".
bool setting_selected(const http_request& request, const str& key, const str& value)
{
    bool masked = false;
    int id = visible_setting(request, key, masked);
    return id >= 0 && !masked && setting_equals(id, value);
}

// Here the mask takes part in the comparison: below the system administrator a secret cell matches
// the value "********" and no other.
bool cell_selected(const http_request& request, const str& address, const str& value)
{
    cell_secrets secrets = is_system_admin(request) ? cell_secrets::shown : cell_secrets::masked;
    return get_table_value_by_address(request.session->variables, address, secrets) == value;
}

// The return value says whether the name is a selection test, and out_result says how the test
// went. A failed test therefore still returns true.
bool run_selection(http_request& request, const str& name, const str& a, const str& b, int& out_result)
{
    if (name == "check")
        out_result = selection(request, equals_existing(request, a, b), "checked");
    else if (name == "checkn")
        out_result = selection(request, !equals_existing(request, a, b), "checked");
    else if (name == "sel" || name == "ssel")
        out_result = selection(request, equals_existing(request, a, b), "selected");
    else if (name == "rsel")
        out_result = selection(request, setting_selected(request, a, b), "selected");
    else if (name == "dbsel")
        out_result = selection(request, cell_selected(request, a, b), "selected");
    else
        return false;
    return true;
}

}

bool expand_session_value(http_request& request, const str& name, const str& command, int& out_result)
{
    // Preset because only the selection tests report a failure; the other branches leave it at 0.
    out_result = 0;
    str a = command_field(command, 1);
    str& out = request.page_buffer;
    if (name == "var") {
        out.append(session_value(request, a));
    } else if (name == "varh") {
        out.append(html_escape(session_value(request, a)));
    } else if (name == "varv") {
        out.append(escape_html_entities(session_value(request, a)));
    } else if (name == "varx") {
        out.append(xml_escape(session_value(request, a)));
    } else if (name == "arg") {
        auto it = request.session->arguments.find(a);
        if (it != request.session->arguments.end())
            out.append(escape_html_entities(it->second));
    } else if (name == "edit") {
        // Prints the same raw value as var, but leaves no empty entry behind when the variable is
        // absent.
        if (const str* value = existing_value(request, a))
            out.append(*value);
    } else if (name == "rvar") {
        write_setting(request, a);
    } else if (name == "domain") {
        out.append(domains.get(session_value(request, "domain").to_int(), column::name));
    } else if (name == "pname") {
        out.append(script_string(get_account_alias_list(session_value(request, a).to_int())));
    } else if (name == "dnd") {
        write_dnd(request, command);
    } else if (name == "set") {
        // Replaces any earlier value; without a second field the variable exists but is empty.
        request.session->variables[a] = command_field(command, 2);
    } else if (name == "load") {
        run_load(request, command);
    } else if (name == "delete_user_alias") {
        run_delete_user_alias(request);
    } else if (name == "lang") {
    } else {
        return run_selection(request, name, a, command_field(command, 2), out_result);
    }
    // Also reached when nothing was written, as for lang, so the caller does not take the name for
    // an unknown one.
    return true;
}
