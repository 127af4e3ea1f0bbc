// db/config_apply.cpp -- applying a configuration document, command by command.
// Lock: the caller's application lock (db/config_xml.h).
#include <climits>
#include <map>

#include "db/config_xml.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"
#include "settings/settings.h"

// The name without a namespace prefix, compared without regard to case.
static bool local_name_is(const str& name, const char* wanted)
{
    int colon = -1;
    for (int i = 0; i < name.length(); i++)
        if (name.at(i) == ':')
            colon = i;
    return name.substr(colon + 1).equals_nocase(wanted);
}

// Leading blanks skipped, then the digits up to the first other byte; 0 when
// there are none. A number past the highest int stays at INT_MAX, which the
// table store refuses as out of range rather than wrapping to another row.
static int row_number(const str& text)
{
    int i = 0;
    while (text.at(i) == ' ' || text.at(i) == '\t')
        i++;
    long long value = 0;
    for (; i < text.length() && text.at(i) >= '0' && text.at(i) <= '9'; i++) {
        value = value * 10 + (text.at(i) - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return (int)value;
}

// Acts on each complete top-level element of text in order. An element cut
// off at the end is not acted on half: the walk stops there.
template <typename action>
static void for_each_element(const str& text, action act)
{
    str rest = text;
    for (;;) {
        str piece = xml_first_element(rest);
        if (piece.empty())
            return;
        act(xml_tag(piece, 0));
    }
}

static void apply_set_setting(const xml_tag& e)
{
    int id = find_setting_id(e.attribute("name"));
    if (id != setting_unknown)
        set_setting(id, e.text(), true);
}

static void apply_delete_table(const xml_tag& e)
{
    str name = e.attribute("table");
    if (is_table_name(name))
        find_table(name).clear();
}

// The columns named by the element's Column children; a later one with the
// same name replaces an earlier one. Other children are ignored.
static void collect_columns(const str& content, std::map<str, str>& out_cells)
{
    for_each_element(content, [&out_cells](const xml_tag& child) {
        str name = child.attribute("name");
        if (local_name_is(child.name(), "column") && !name.empty())
            out_cells[name] = child.text();
    });
}

static void apply_set_entry(const xml_tag& e)
{
    str name = e.attribute("table");
    int row = row_number(e.attribute("row"));
    if (!is_table_name(name) || row == 0)
        return;
    table& t = find_table(name);
    std::map<str, str> cells;
    collect_columns(e.content(), cells);
    if (cells.empty()) {
        t.delete_row(row);
        return;
    }
    for (auto& c : cells)
        t.set(row, c.first, c.second, false, true);
    // A row that the table refused to create has no file and no listener to tell.
    if (t.has_row(row))
        t.write_row(row, true);
}

static void apply_command(const xml_tag& e)
{
    const str& name = e.tag_name;
    if (local_name_is(name, "setentry"))
        apply_set_entry(e);
    else if (local_name_is(name, "setsetting"))
        apply_set_setting(e);
    else if (local_name_is(name, "deletetable"))
        apply_delete_table(e);
    else if (local_name_is(name, "deletedirectory"))
        delete_directory_files(e.text());
}

static void apply_config_element(const xml_tag& e)
{
    if (local_name_is(e.tag_name, "config"))
        apply_configuration(e.content());
}

void apply_configuration(const str& commands)
{
    expect_ctrl_run_mutex();
    for_each_element(commands, apply_command);
}

void apply_configuration_elements(const str& document)
{
    for_each_element(document, apply_config_element);
}
