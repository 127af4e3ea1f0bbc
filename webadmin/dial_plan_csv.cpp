// webadmin/dial_plan_csv.cpp -- the dial plan's entries as CSV, and the
// writing of one entry (see the header).
#include "webadmin/dial_plan_csv.h"

#include <algorithm>
#include <map>
#include <vector>

#include "accounts/html_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/web_text.h"
#include "webadmin/dial_plan_trunks.h"

namespace {

// The largest 32-bit signed value, used as the row limit so that a long plan is neither exported
// nor replaced in part.
const int csv_all_rows = 0x7fffffff;
const char csv_separator = ';';

// Marks such as "+" are not numbers and pass through unchanged. A trunk id becomes the trunk's
// name, and an id whose row is gone becomes empty, so import would drop that line.
str trunk_text(const str& trunk)
{
    if (!trunk.is_number())
        return trunk;
    int row = trunk.to_int();
    return row > 0 && trunks.has_row(row) ? trunks.get(row, column::name) : str();
}

// "<" written as a script escape: the text may stand inside a script element.
str without_tag_openers(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        if (text.at(i) == '<')
            out.append("\\x3c");
        else
            out.append((char)text.at(i));
    }
    return out;
}

}   // namespace

void emit_dial_plan_txt(str& out, const str& plan_id)
{
    if (plan_id.empty())
        return;
    // Keyed by the integer so that 20 comes before 100, which text order would reverse. Equal keys
    // keep their insertion order, which is why the rows are sorted by id first.
    std::multimap<int, str> lines;
    std::vector<int> rows = dial_plan_entry.select_rows(column::id, plan_id, csv_all_rows, 0, false);
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        str preference = dial_plan_entry.get(row, column::preference);
        str line = str::format("%s;%s;%s;%s;%s\n", preference,
                               csv_quote(trunk_text(dial_plan_entry.get(row, column::trunk)), csv_separator),
                               csv_quote(dial_plan_entry.get(row, column::cmc), csv_separator),
                               csv_quote(dial_plan_entry.get(row, column::pattern), csv_separator),
                               csv_quote(dial_plan_entry.get(row, column::replacement), csv_separator));
        lines.insert({preference.to_int(), line});
    }
    str text;
    for (const auto& line : lines)
        text.append(line.second);
    // The script escape has to run first. In the other order the backslash of an inserted \x3c
    // would itself be escaped, and the script would show those characters instead of "<".
    out.append(without_tag_openers(script_string_escape(text)));
}

void import_dial_plan_csv(const str& plan_id, const str& domain_id, const str& text)
{
    // The old entries go before any line is read, so a text with no usable line leaves the plan
    // empty. Lines carry no entry ids: everything imported becomes a new row.
    for (int row : dial_plan_entry.select_rows(column::id, plan_id, csv_all_rows, 0, false))
        delete_dial_plan_entry(row);
    str rest = text;
    while (!rest.empty()) {
        // Takes the next line off the front of rest, which is what ends the loop. The field calls
        // below consume the line in the same way, so their order must match the column order of
        // the export.
        str line = take_csv_line(rest, csv_separator);
        str preference = take_csv_field(line, csv_separator).trim(" \t");
        str trunk_field = take_csv_field(line, csv_separator);
        str cmc = take_csv_field(line, csv_separator);
        str pattern = take_csv_field(line, csv_separator);
        str replacement = take_csv_field(line, csv_separator);
        str trunk = is_dial_plan_trunk_mark(trunk_field)
                        ? trunk_field
                        : str(dial_plan_trunk_by_name(trunk_field, domain_id), 0);
        // A name that matches no usable trunk was turned into "0" above, so this test drops it
        // together with the incomplete lines.
        if (trunk == "0" || trunk_field.empty() || preference.empty() || pattern.empty())
            continue;
        if (!write_dial_plan_entry(0, plan_id, preference, trunk, cmc, pattern, replacement))
            return;
    }
}

bool write_dial_plan_entry(int entry, const str& plan_id, const str& preference, const str& trunk, const str& cmc,
                           const str& pattern, const str& replacement)
{
    // Only a new row gets its plan id here. For an existing entry the caller must have checked
    // that it belongs to the plan, as save_entry_rows does, because this function does not.
    if (entry == 0) {
        entry = dial_plan_entry.new_row(false);
        if (entry <= 0)
            return false;
        dial_plan_entry.set(entry, column::id, plan_id, false, false);
    }
    dial_plan_entry.set(entry, column::preference, preference, false, false);
    dial_plan_entry.set(entry, column::trunk, trunk, false, false);
    dial_plan_entry.set(entry, column::cmc, cmc, false, false);
    dial_plan_entry.set(entry, column::pattern, pattern, false, false);
    // The final cell carries the two true flags, so the row file and the change callback see the
    // complete entry and not a half-written one.
    dial_plan_entry.set(entry, column::replacement, replacement, true, true);
    return true;
}
