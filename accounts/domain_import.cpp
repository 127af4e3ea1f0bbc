// accounts/domain_import.cpp -- loading a domain archive into an existing
// domain (see accounts/domain_archive.h). The archive, its member map and the
// document stay whole in memory for the length of the import; every row is
// written as it is made.
#include "accounts/account_create.h"
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domain_archive.h"
#include "accounts/recording_files.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "db/tar_reader.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "runtime/xml.h"
#include "runtime/lock_check.h"

namespace {

// The parts of one `users` element.
struct account_record {
    str names;              // encoded words, the primary first
    // Encoded words like `names`, with the `pd` text in front of the `ad` texts; empty when the
    // element has neither, and typed_names then uses `names`.
    str displays;
    // Kept apart from `columns` because import_domain_account sets it only when no existing
    // account holds the same value.
    str epid;
    str type;
    str body;               // raw content of `body`
    row_values columns;     // the other children, decoded
};

// Joins with one space and leaves the list alone when there is nothing to add, so no stray
// separator appears. With the list "b c" and the words "a", in_front gives "a b c", otherwise "b c
// a".
void put_word_list(str& list, const str& words, bool in_front)
{
    if (words.empty())
        return;
    if (list.empty())
        list = words;
    else
        list = in_front ? words + " " + list : list + " " + words;
}

// Sorts the children of one `users` element into the record. Names and displays gather over
// several children, while for the other elements a repeated one replaces the earlier value.
void read_account_record(const str& content, account_record& out)
{
    str rest = content;
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        str name = child.name();
        // A piece without an element name carries no data; the loop condition then decides whether
        // more follows.
        if (name.empty())
            continue;
        // The primary goes in front wherever it stands in the element: aliases "200" and "201"
        // followed by the primary "100" give "100 200 201".
        if (name == "primary")
            put_word_list(out.names, child.text(), true);
        else if (name == "alias")
            put_word_list(out.names, child.text(), false);
        else if (name == "pd")
            put_word_list(out.displays, child.text(), true);
        else if (name == "ad")
            put_word_list(out.displays, child.text(), false);
        else if (name == "body")
            out.body = child.content();
        else if (name == "epid")
            out.epid = child.text();
        else
            out.columns[name] = child.text();
    }
    // Read after the loop, so the place of `type` among the children does not matter. Without such
    // a child the type is empty.
    out.type = out.columns["type"];
}

// The typed forms create_account takes: the displays, else the names.
std::vector<str> typed_names(const account_record& record)
{
    // The list is split while its words are still encoded and each word is decoded afterwards, so
    // the split never works on decoded text.
    std::vector<str> out;
    for (const str& word : split_to_list(record.displays.empty() ? record.names : record.displays, ' '))
        out.push_back(decode_list_word(word));
    return out;
}

str file_for(const char* pattern, int id)
{
    return str::format(pattern, id);
}

// The recorded name and the personal greetings: each greeting that came with
// its member is written for its position in the exported list, and the one
// chosen at export (else the first written) becomes `personal`.
void import_greetings(int account_id, row_values& columns, const member_map& members)
{
    // The recording is tried only for a non-empty cell, and "true" replaces the cell only once
    // import_recording reports success.
    if (!columns["name_use"].empty() &&
        import_recording("name_use", columns, members, recorded_name_file(account_id)))
        columns["name_use"] = "true";
    // Copied before the cell is overwritten below, because the loop compares each exported word
    // with it.
    str chosen_word = columns["personal"];
    str positions, personal;
    int position = 0;
    for (const str& word : split_to_list(columns["personal_greetings"], ' ')) {
        // Counted before the import is tried, so a greeting without its recording leaves a gap
        // instead of renumbering the rest: of three greetings with the second missing, the files
        // and the list get positions 1 and 3.
        position++;
        row_values greeting{{"greeting", word}};
        str file = personal_greeting_file(account_id, str(position, 0));
        if (!import_recording("greeting", greeting, members, file))
            continue;
        put_word_list(positions, str(position, 0), false);
        // The first greeting written serves as the fallback and the chosen one replaces it when
        // reached. If 1 and 3 are written and 3 was chosen, `personal` goes from the file of 1 to
        // the file of 3.
        if (word == chosen_word || personal.empty())
            personal = file;
    }
    // Both cells are replaced even when no greeting was written; they are then empty and name no
    // file.
    columns["personal_greetings"] = positions;
    columns["personal"] = personal;
}

// Adds the messages and address book entries of one extension. The link cells are set after
// parsing, so the new account and domain ids replace whatever owner the archive names.
void import_extension_children(int domain_id, int account_id, const std::vector<str>& message_list,
                               const std::vector<str>& adrbook_list, const member_map& members)
{
    row_values columns;
    for (const str& content : message_list) {
        parse_columns(content, columns);
        int row = messages.new_row(false);
        // The row has to exist by now because its id is part of the file name: row 42 gets
        // recordings/msg42.wav.
        import_recording("filename", columns, members, file_for("recordings/msg%d.wav", row));
        columns["user"] = str(account_id, 0);
        messages.set_row_values(row, columns);
        messages.write_row(row, true);
    }
    for (const str& content : adrbook_list) {
        parse_columns(content, columns);
        int row = adrbook.new_row(false);
        columns["user"] = str(account_id, 0);
        columns["domain"] = str(domain_id, 0);
        adrbook.set_row_values(row, columns);
        adrbook.write_row(row, true);
    }
}

// Builds the detail row of an account as its form describes: which table, which columns to drop
// and which recordings to fetch. Cells are changed only in `columns` until the row is written, so
// every step that edits them comes before set_row_values.
void import_body(int domain_id, int account_id, const account_body_form& form, const str& body,
                 const member_map& members, domain_import_lists& lists)
{
    row_values columns;
    std::vector<str> message_list, adrbook_list;
    parse_columns_with_lists(body, columns, "messages", message_list, "adrbook", adrbook_list);
    // The list of dropped columns ends with a null pointer.
    for (int i = 0; form.left_out[i]; i++)
        columns.erase(form.left_out[i]);
    int row = form.detail->new_row(false);
    // Links the account to its detail row; set_extension_field later follows this `id` cell to
    // reach the extension.
    users.set(account_id, column::id, str(row, 0), true, true);
    // This list ends at an entry with a null column. The files are numbered by the account, not by
    // the detail row.
    for (int i = 0; form.recordings[i].column; i++)
        import_recording(form.recordings[i].column, columns, members,
                         file_for(form.recordings[i].file, account_id));
    // Noted for resolve_references, since the trunk named here may come later in the archive.
    if (form.detail == &colines)
        lists.colines.push_back(row);
    if (form.detail == &extensions) {
        // Must run before the cells are copied into the row, because it rewrites `name_use`,
        // `personal_greetings` and `personal`.
        import_greetings(account_id, columns, members);
        lists.extensions.push_back(row);
    }
    form.detail->set_row_values(row, columns);
    form.detail->write_row(row, true);
    if (form.detail == &extensions)
        import_extension_children(domain_id, account_id, message_list, adrbook_list, members);
}

// A new row of t with the cells, the parent link set last so that no cell of
// the archive can move the row to another parent.
int add_child_row(table& t, row_values& columns, const char* parent_column, int parent)
{
    int row = t.new_row(false);
    columns[parent_column] = str(parent, 0);
    t.set_row_values(row, columns);
    t.write_row(row, true);
    // The id lets callers hang children on the row or note it for resolve_references.
    return row;
}

// The plan row comes first because its entries point to it through their `id` cell: under plan 7
// each entry gets `id` "7". The entries are noted because their `trunk` cells may still hold
// names.
void import_dial_plan(int domain_id, const str& content, domain_import_lists& lists)
{
    row_values columns;
    std::vector<str> entry_list;
    parse_columns_with_list(content, columns, "dial_plan_entry", entry_list);
    int plan = add_child_row(dial_plan, columns, "domain", domain_id);
    for (const str& entry : entry_list) {
        parse_columns(entry, columns);
        lists.entries.push_back(add_child_row(dial_plan_entry, columns, "id", plan));
    }
}

// Works like import_dial_plan, but the buttons point to their list through `profile`. The list and
// its buttons are both noted, as each has a `user` cell to resolve later.
void import_button_list(int domain_id, const str& content, domain_import_lists& lists)
{
    row_values columns;
    std::vector<str> button_list;
    parse_columns_with_list(content, columns, "buttons", button_list);
    int list = add_child_row(button_lists, columns, "domain", domain_id);
    lists.button_lists.push_back(list);
    for (const str& button : button_list) {
        parse_columns(button, columns);
        lists.buttons.push_back(add_child_row(buttons, columns, "profile", list));
    }
}

// Chooses the import by element name; an element with another name is passed over. References
// between the rows are left for resolve_references, so the order of the elements does not matter
// to them.
void import_child(int domain_id, const xml_tag& child, const member_map& members, domain_import_lists& lists)
{
    str name = child.name();
    row_values columns;
    if (name == "domains") {
        // This element fills the existing domain row instead of adding one. It may bring the
        // exported name along, which import_domain_xml puts back at the end.
        parse_columns(child.content(), columns);
        domains.set_row_values(domain_id, columns);
        domains.write_row(domain_id, true);
    } else if (name == "adrbook") {
        parse_columns(child.content(), columns);
        // Entries at this level belong to the domain, so no account is named as owner; those of an
        // account come through import_extension_children.
        columns["user"] = str();
        add_child_row(adrbook, columns, "domain", domain_id);
    } else if (name == "users") {
        import_domain_account(domain_id, child.content(), members, lists);
    } else if (name == "dial_plan") {
        import_dial_plan(domain_id, child.content(), lists);
    } else if (name == "trunks") {
        // Writing the row runs the table's change callback: the trunk is set
        // up in the core as it arrives.
        // Registration state and the core's id stay with the exporting system.
        parse_columns(child.content(), columns);
        for (const char* column : {"uuid", "status", "minor"})
            columns.erase(column);
        add_child_row(trunks, columns, "domain", domain_id);
    } else if (name == "button_list") {
        import_button_list(domain_id, child.content(), lists);
    }
}

// A cell naming a row by its name, turned into the row's id when resolve
// finds one; otherwise cleared or kept as the caller says. Empty and "0"
// name nothing and stay.
void resolve_cell(table& t, int row, const char* column, int (*resolve)(int, const str&), int domain_id,
                  bool clear_unresolved)
{
    str name = t.get(row, column);
    if (name.empty() || name == "0")
        return;
    int id = resolve(domain_id, name);
    // The caller asked to keep names that find nothing, so the cell stays as it was imported.
    if (id == 0 && !clear_unresolved)
        return;
    // With "main" resolved to row 12 the cell becomes "12"; an unresolved name gets here only when
    // it is to be cleared.
    t.set(row, column, id == 0 ? str() : str(id, 0), true, true);
}

// Looks only among the trunks of this domain, so a trunk of the same name elsewhere is not picked
// up.
int trunk_named(int domain_id, const str& name)
{
    return trunks.find_row_2(column::name, name, column::domain, str(domain_id, 0));
}

// A plan of the domain itself wins over a global one of the same name; the global search runs only
// when the first finds no row.
int dial_plan_named(int domain_id, const str& name)
{
    int row = dial_plan.find_row_2(column::name, name, column::domain, str(domain_id, 0));
    return row != 0 ? row : dial_plan.find_row_2(column::name, name, column::global, "true");
}

int account_named(int domain_id, const str& name)
{
    return find_account(domain_id, name, false);
}

int button_list_named(int domain_id, const str& name)
{
    return button_lists.find_row_2(column::name, name, column::domain, str(domain_id, 0));
}

// Second pass of the import, run when all rows exist, because a cell may name a row that stands
// later in the archive. Trunk and dial plan cells keep a name that finds nothing; `user` and
// `profile` cells are cleared instead.
void resolve_references(int domain_id, const domain_import_lists& lists)
{
    for (int row : lists.entries)
        resolve_cell(dial_plan_entry, row, "trunk", trunk_named, domain_id, false);
    for (int row : lists.buttons)
        resolve_cell(buttons, row, "user", account_named, domain_id, true);
    for (int row : lists.colines)
        resolve_cell(colines, row, "trunk", trunk_named, domain_id, false);
    // Goes over all accounts of the domain, including those it had before the import, not just the
    // ones added.
    for (int row : users.select_rows(column::domain, str(domain_id, 0), all_rows, 0, false))
        resolve_cell(users, row, "dial_plan", dial_plan_named, domain_id, false);
    resolve_cell(domains, domain_id, "default_dialplan", dial_plan_named, domain_id, false);
    // A row id of the exporting system would name an unrelated row here.
    for (int row : lists.extensions)
        resolve_cell(extensions, row, "profile", button_list_named, domain_id, true);
    for (int row : lists.button_lists)
        resolve_cell(button_lists, row, "user", account_named, domain_id, true);
}

}  // namespace

// Creates the account first and fills it afterwards, because the recordings, the detail row and
// its children all need the account id. The references of the new rows stay unresolved until the
// caller runs resolve_references over the lists.
int import_domain_account(int domain_id, const str& content, const member_map& members,
                          domain_import_lists& lists)
{
    account_record record;
    read_account_record(content, record);
    http_session session;
    // create_account gets the target domain through the session variables, as a web request would
    // carry it.
    session.variables["domain"] = str(domain_id, 0);
    int account_id = create_account(session, typed_names(record), record.type);
    // Without an account there is nothing to attach the rest to, so the whole element is dropped,
    // its messages and recordings included.
    if (account_id == 0)
        return 0;
    // The account's place (domain, names, detail row) is create_account's.
    for (const char* column : {"alias", "domain", "id", "type"})
        record.columns.erase(column);
    users.set_row_values(account_id, record.columns);
    // An `epid` already held by an account stays with that account, and the new one goes without.
    if (!record.epid.empty() && users.find_row(column::epid, record.epid) == 0)
        users.set(account_id, column::epid, record.epid, false, false);
    const account_body_form* form = find_account_body_form(record.type);
    // A type without a form has no detail row to fill, so the `users` row is written alone and the
    // body is not read.
    if (form == nullptr) {
        users.write_row(account_id, true);
        return account_id;
    }
    import_body(domain_id, account_id, *form, record.body, members, lists);
    return account_id;
}

// Runs in two passes, first the rows and then the references between them. The caller must hold
// ctrl_run_mutex throughout.
void import_domain_xml(int domain_id, const str& archive)
{
    expect_ctrl_run_mutex();
    member_map members;
    read_tar(archive, members);
    // Saved before the loop because a `domains` element may overwrite the cell.
    str saved_name = domains.get(domain_id, column::name);
    xml_tag root(members["domain.xml"], 1);
    domain_import_lists lists;
    // Under another root element no rows are imported, though the steps after the loop still run.
    if (root.name() == "domain") {
        str rest = root.content();
        while (!rest.empty()) {
            xml_tag child(xml_next_element(rest), 0);
            import_child(domain_id, child, members, lists);
        }
    }
    resolve_references(domain_id, lists);
    // The domain keeps the name it had before the import, whatever the archive called it.
    domains.set(domain_id, column::name, saved_name, true, true);
}
