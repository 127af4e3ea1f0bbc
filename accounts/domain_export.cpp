// accounts/domain_export.cpp -- writing a domain as an archive (see
// accounts/domain_archive.h). The document and the archive are built whole in
// memory, every recording read into the recording map first.
#include <algorithm>

#include "accounts/account_fields.h"
#include "accounts/domain_archive.h"
#include "accounts/recording_files.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "db/tar_writer.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "runtime/xml.h"
#include "runtime/lock_check.h"

namespace {

// The rows holding value in column, by ascending id: the value index lists
// rows loaded at start in the order of the directory listing, and an archive
// of the same domain should not change with the file system.
std::vector<int> rows_of(const table& t, const char* column, const str& value)
{
    std::vector<int> rows = t.select_rows(column, value, all_rows, 0, false);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The export's working state: the document so far and the recordings taken.
struct domain_export {
    str document;
    recording_map recordings;
    int counter = 1;            // number of the next recording
};

// A cell that names a row by id, as the name that row carries. A cell that is
// empty, 0 or not a number (a name an import could not resolve) is written as
// it stands; an id of no row gives an empty name.
str row_name(table& t, const str& cell)
{
    int id = cell.to_int();
    if (id == 0 || cell != str(id, 0))
        return cell;
    return t.get(id, column::name);
}

// The same for a cell naming an account: its primary name.
str account_name(const str& cell)
{
    int id = cell.to_int();
    if (id == 0 || cell != str(id, 0))
        return cell;
    return get_account_name(id);
}

void rename_cell(row_values& columns, const str& column, table& t)
{
    auto cell = columns.find(column);
    if (cell != columns.end())
        cell->second = row_name(t, cell->second);
}

void drop(row_values& columns, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        columns.erase(name);
}

void append_element(str& out, const char* name, const str& text)
{
    out.append(str::format("<%s>", name));
    out.append(xml_escape(text));
    out.append(str::format("</%s>", name));
}

// The account's names as word lists: "<primary>..</primary><pd>..</pd>",
// then "<alias>..</alias><ad>..</ad>" when it has further aliases. Each
// word is encoded, so a display with a blank stays one word.
void append_names(str& out, int account_id)
{
    str account_text(account_id, 0);
    str primary = get_account_name(account_id);
    int primary_row = user_alias.find_row_2(column::user, account_text, column::name, primary);
    append_element(out, "primary", encode_list_word(primary));
    append_element(out, "pd", encode_list_word(user_alias.get(primary_row, column::display)));
    std::list<str> names, displays;
    for (int row : rows_of(user_alias, "user", account_text)) {
        if (user_alias.get(row, column::name) == primary)
            continue;
        names.push_back(encode_list_word(user_alias.get(row, column::name)));
        displays.push_back(encode_list_word(user_alias.get(row, column::display)));
    }
    if (names.empty())
        return;
    append_element(out, "alias", join_words(names));
    append_element(out, "ad", join_words(displays));
}

// The recorded name, the personal greetings in list order and the greeting
// chosen, as recording numbers.
void export_greetings(domain_export& e, int account_id, row_values& columns)
{
    if (columns["name_use"] == "true")
        export_recording(recorded_name_file(account_id), "name_use", columns, e.recordings, e.counter);
    else
        columns.erase("name_use");
    std::map<str, str> number_of_file;
    std::list<str> numbers;
    for (const str& word : split_to_list(columns["personal_greetings"], ' ')) {
        str file = personal_greeting_file(account_id, word);
        if (export_recording(file, "greeting", columns, e.recordings, e.counter)) {
            numbers.push_back(columns["greeting"]);
            number_of_file[file] = columns["greeting"];
        }
    }
    columns.erase("greeting");
    columns["personal_greetings"] = join_words(numbers);
    auto chosen = number_of_file.find(columns["personal"]);
    columns["personal"] = chosen == number_of_file.end() ? str() : chosen->second;
}

void export_extension_body(domain_export& e, int account_id, row_values& columns)
{
    str account_text(account_id, 0);
    export_greetings(e, account_id, columns);
    rename_cell(columns, "profile", button_lists);
    e.document.append("<body>");
    e.document.append(serialize_columns(columns, str()));
    row_values child;
    for (int row : rows_of(adrbook, "user", account_text)) {
        adrbook.get_row_values(row, child);
        drop(child, {"user", "domain"});
        e.document.append(serialize_columns(child, "adrbook"));
    }
    for (int row : rows_of(messages, "user", account_text)) {
        messages.get_row_values(row, child);
        child.erase("user");
        export_recording(child["filename"], "filename", child, e.recordings, e.counter);
        e.document.append(serialize_columns(child, "messages"));
    }
    e.document.append("</body>");
}

void export_body(domain_export& e, int account_id, const str& type, int detail_id)
{
    const account_body_form* form = find_account_body_form(type);
    if (form == nullptr) {
        if (log_enabled(0, 0))
            log_message(0, 0, str::format("Cannot serialize type %s", type), str::null);
        return;
    }
    row_values columns;
    form->detail->get_row_values(detail_id, columns);
    for (int i = 0; form->left_out[i]; i++)
        columns.erase(form->left_out[i]);
    if (type == "extensions") {
        export_extension_body(e, account_id, columns);
        return;
    }
    for (int i = 0; form->recordings[i].column; i++) {
        str column = form->recordings[i].column;
        export_recording(columns[column], column, columns, e.recordings, e.counter);
    }
    rename_cell(columns, "trunk", trunks);
    e.document.append(serialize_columns(columns, "body"));
}

void export_account(domain_export& e, int account_id)
{
    row_values columns;
    users.get_row_values(account_id, columns);
    str type = columns["type"];
    int detail_id = columns["id"].to_int();
    drop(columns, {"alias", "domain", "id"});
    rename_cell(columns, "dial_plan", dial_plan);
    e.document.append("<users>");
    e.document.append(serialize_columns(columns, str()));
    append_names(e.document, account_id);
    export_body(e, account_id, type, detail_id);
    e.document.append("</users>");
}

void export_dial_plans(str& out, const str& domain_text)
{
    row_values columns;
    for (int plan : rows_of(dial_plan, "domain", domain_text)) {
        dial_plan.get_row_values(plan, columns);
        columns.erase("domain");
        out.append("<dial_plan>");
        out.append(serialize_columns(columns, str()));
        for (int entry : rows_of(dial_plan_entry, "id", str(plan, 0))) {
            dial_plan_entry.get_row_values(entry, columns);
            columns.erase("id");
            rename_cell(columns, "trunk", trunks);
            out.append(serialize_columns(columns, "dial_plan_entry"));
        }
        out.append("</dial_plan>");
    }
}

void export_button_lists(str& out, const str& domain_text)
{
    row_values columns;
    for (int list : rows_of(button_lists, "domain", domain_text)) {
        button_lists.get_row_values(list, columns);
        columns.erase("domain");
        columns["user"] = account_name(columns["user"]);
        out.append("<button_list>");
        out.append(serialize_columns(columns, str()));
        for (int button : rows_of(buttons, "profile", str(list, 0))) {
            buttons.get_row_values(button, columns);
            columns.erase("profile");
            columns["user"] = account_name(columns["user"]);
            out.append(serialize_columns(columns, "buttons"));
        }
        out.append("</button_list>");
    }
}

}  // namespace

str export_domain_xml(int domain_id)
{
    expect_ctrl_run_mutex();
    domain_export e;
    str domain_text(domain_id, 0);
    e.document = "<?xml version=\"1.0\"?>\r\n<domain>";
    row_values columns;
    domains.get_row_values(domain_id, columns);
    // `moh` already holds the name of a `mohs` row, and travels as it is.
    rename_cell(columns, "default_dialplan", dial_plan);
    e.document.append(serialize_columns(columns, "domains"));
    for (int row : rows_of(domain_alias, "domain", domain_text))
        append_element(e.document, "alias", domain_alias.get(row, column::name));
    for (int row : rows_of(adrbook, "domain", domain_text)) {
        if (!adrbook.get(row, column::user).empty())
            continue;
        adrbook.get_row_values(row, columns);
        drop(columns, {"user", "domain"});
        e.document.append(serialize_columns(columns, "adrbook"));
    }
    for (int account : rows_of(users, "domain", domain_text))
        export_account(e, account);
    for (int trunk : rows_of(trunks, "domain", domain_text)) {
        trunks.get_row_values(trunk, columns);
        drop(columns, {"domain", "uuid", "status", "minor"});
        e.document.append(serialize_columns(columns, "trunks"));
    }
    export_dial_plans(e.document, domain_text);
    export_button_lists(e.document, domain_text);
    e.document.append("</domain>");

    // The writer's time stamp is taken after the document is built.
    tar_writer writer;
    writer.add_file("domain.xml", e.document);
    for (auto& recording : e.recordings)
        writer.add_file(recording.first, recording.second);
    return writer.finish();
}
