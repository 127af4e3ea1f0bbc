// frame/default_document.cpp -- the default configuration applied all or
// nothing (see the header).
#include "frame/default_document.h"

#include <set>

#include "db/schema_data.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "settings/settings.h"

namespace {

const str mark_file("default_config.unfinished");
const str settings_copy_suffix(".before_default");
// The first line of a whole mark; then "settings" when a copy of the settings
// file was taken, then one line per row file: "<table>/<id>.xml".
const str mark_header("unfinished default configuration");

int removed_rows = -1;    // rows the undo removed; -1: no undo made

bool is_row_file(const str& name)
{
    if (name.length() < 5 || name.right(4) != ".xml")
        return false;
    str digits = name.left(name.length() - 4);
    return digits.is_number() && digits.to_int() > 0 && str::format("%d", digits.to_int()) == digits;
}

// Calls act(table, file name) for every row file of the text-row tables.
template <typename action>
void for_each_row_file(action act)
{
    for (int i = 0; i < schema_table_count; i++) {
        const schema_table_info& info = schema_tables[i];
        if (!info.persistent || info.binary_rows)
            continue;
        str table_name(info.name);
        str listing = list_directory(table_name, false);
        while (!listing.empty()) {
            str name = listing.get_line();
            if (is_row_file(name))
                act(table_name, name);
        }
    }
}

str settings_copy_name()
{
    return settings_file_name + settings_copy_suffix;
}

}  // namespace

bool default_document_undo_unfinished()
{
    str mark = read_file(mark_file, true);
    if (mark.empty())
        return false;
    str header = mark.get_line();
    std::set<str> kept;
    bool settings_copied = false;
    while (!mark.empty()) {
        str line = mark.get_line();
        if (line == "settings")
            settings_copied = true;
        else if (!line.empty())
            kept.insert(line);
    }
    if (header != mark_header)
        return false;
    removed_rows = 0;
    for_each_row_file([&kept](const str& table_name, const str& name) {
        str path = table_name + "/" + name;
        if (!kept.count(path) && remove_file(path, true))
            removed_rows++;
    });
    if (settings_copied) {
        str before = read_file(settings_copy_name(), true);
        if (!before.empty())
            write_file(before, settings_file_name);
    }
    remove_file(settings_copy_name(), true);
    remove_file(mark_file, true);
    return true;
}

void default_document_log_undo()
{
    if (removed_rows < 0)
        return;
    if (log_enabled(0, 1))
        log_message(0, 1,
                    str::format("Default configuration unfinished at the last start: removed the %d rows it made",
                                removed_rows),
                    str::null);
    removed_rows = -1;
}

bool default_document_apply()
{
    str mark = mark_header;
    mark.append("\n");
    str settings_text = read_file(settings_file_name, true);
    if (!settings_text.empty() && write_file(settings_text, settings_copy_name()))
        mark.append("settings\n");
    for_each_row_file([&mark](const str& table_name, const str& name) {
        mark.append(table_name + "/" + name + "\n");
    });
    if (!write_file(mark, mark_file))
        return false;
    bool applied = restore_default_configuration();
    // Every row and the settings are on disk when the restore returns: the
    // mark goes last.
    remove_file(mark_file, true);
    remove_file(settings_copy_name(), true);
    return applied;
}
