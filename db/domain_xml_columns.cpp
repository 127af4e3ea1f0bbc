// db/domain_xml_columns.cpp -- column maps, recordings and word lists of the
// domain document (see the header).
#include "db/domain_xml_columns.h"

#include "runtime/encoding.h"
#include "runtime/files.h"
#include "runtime/text_tools.h"
#include "runtime/xml.h"

// Turns table rows into the XML elements of a domain document and back, with recordings and word
// lists handled beside them. On export, export_recording swaps a file name in the column map for a
// member number and collects the bytes, so it has to run before serialize_columns writes that map.
// On import the parsers fill the map first, then import_recording swaps the member number for the
// file name the caller chose. Both recording functions edit the caller's map in place, and the
// word coding keeps blanks inside a word apart from the blanks between words.
str serialize_columns(const row_values& columns, const str& wrapper)
{
    str out;
    if (!wrapper.empty())
        out = str::format("<%s>", wrapper);
    for (auto& c : columns) {
        if (c.second.empty())
            continue;
        // The key is written unescaped, so it must already be usable as an element name; only the
        // value is escaped.
        out.append(str::format("<%s>", c.first));
        out.append(xml_escape(c.second));
        out.append(str::format("</%s>", c.first));
    }
    if (!wrapper.empty())
        out.append(str::format("</%s>", wrapper));
    return out;
}

// The walk behind the three parsers: children named by a list name go raw to
// their list, the others decoded to the map.
static void parse_children(const str& text, row_values& out_columns, const str* names,
                           std::vector<str>* const* lists, int list_count)
{
    out_columns.clear();
    str rest = text;
    while (!rest.empty()) {
        // Takes the next element off the front of rest, which is what brings the loop to its end.
        xml_tag child(xml_next_element(rest), 0);
        str name = child.name();
        if (name.empty())
            continue;
        bool listed = false;
        for (int i = 0; i < list_count && !listed; i++)
            if (name == names[i]) {
                // Raw content keeps nested elements and entities intact, so the caller can parse
                // the entry again. The first matching name takes the child.
                lists[i]->push_back(child.content());
                listed = true;
            }
        if (!listed)
            out_columns[name] = child.text();
    }
}

void parse_columns(const str& text, row_values& out_columns)
{
    parse_children(text, out_columns, nullptr, nullptr, 0);
}

void parse_columns_with_list(const str& text, row_values& out_columns, const str& list_name,
                             std::vector<str>& out_list)
{
    std::vector<str>* lists[] = {&out_list};
    parse_children(text, out_columns, &list_name, lists, 1);
}

void parse_columns_with_lists(const str& text, row_values& out_columns, const str& name1,
                              std::vector<str>& out_list1, const str& name2, std::vector<str>& out_list2)
{
    // Names and lists are paired by index, so both arrays must keep the same order.
    const str names[] = {name1, name2};
    std::vector<str>* lists[] = {&out_list1, &out_list2};
    parse_children(text, out_columns, names, lists, 2);
}

// A cell may hold a name that an older import or a hand edit put there; the
// export reads only files below the working directory.
static bool stays_in_working_directory(const str& path)
{
    str p = path.to_unix_path();
    if (p.empty() || p.at(0) == '/')
        return false;
    // Whole parts are compared: "rec/a..b.wav" passes, while "rec/../x.wav" is refused even though
    // it would end up inside.
    for (const str& part : split_to_list(p, '/'))
        if (part == "..")
            return false;
    return true;
}

bool export_recording(const str& file_name, const str& column, row_values& columns,
                      recording_map& recordings, int& counter)
{
    str content;
    // A refused name leaves content empty and so ends like a missing file, using up no number.
    if (stays_in_working_directory(file_name))
        content = read_file(file_name, true);
    if (content.empty()) {
        columns.erase(column);
        return false;
    }
    str number(counter, 0);
    counter++;
    recordings[number] = content;
    columns[column] = number;
    return true;
}

bool import_recording(const str& column, row_values& columns, const member_map& members,
                      const str& file_name)
{
    auto cell = columns.find(column);
    if (cell == columns.end())
        return false;
    auto member = members.find(cell->second);
    // The write is tried last, only for a member with content; a failed write clears the cell too.
    if (member == members.end() || member->second.empty() || !write_file(member->second, file_name)) {
        cell->second = str();
        return false;
    }
    cell->second = file_name;
    return true;
}

str encode_list_word(const str& word)
{
    str out;
    for (int i = 0; i < word.length(); i++) {
        char c = (char)word.at(i);
        // The percent sign is encoded as well, or a literal "%20" would come back as a blank: "5%
        // a" becomes "5%25%20a".
        if (c == '%')
            out.append("%25");
        else if (c == ' ')
            out.append("%20");
        else
            out.append(c);
    }
    return out;
}

// str::at gives 0 past the end, which is no hexadecimal digit.
str decode_list_word(const str& word)
{
    str out;
    for (int i = 0; i < word.length(); i++) {
        int high = hex_value((char)word.at(i + 1));
        int low = hex_value((char)word.at(i + 2));
        // "%41" gives 4 * 16 + 1 = 65, "A", and skips both digits; a cut-off "%4" stays as it is.
        // Decoded bytes are not looked at again, so "%2520" yields "%20".
        if (word.at(i) == '%' && high >= 0 && low >= 0) {
            out.append((char)(high * 16 + low));
            i += 2;
        } else {
            out.append((char)word.at(i));
        }
    }
    return out;
}
