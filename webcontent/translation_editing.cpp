// webcontent/translation_editing.cpp -- loading and saving the web texts for
// the editing page (see the header).
#include "webcontent/translation_editing.h"

#include <ctime>
#include <map>
#include <vector>

#include "accounts/date_texts.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/web_text.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "webcontent/ajax_envelopes.h"

namespace {

// Loads one page group's texts, or a file's raw text, for editing, and writes edited texts back
// into a tab-separated dictionary whose first line names the languages. Loading and saving a group
// walk that text alike: take_language_codes takes off the first line and yields the columns, then
// lines are taken from the front, an empty group field meaning the group of the line above. Saving
// changes the dictionary in memory first, then rebuilds the whole text and stores it. The entry
// points expect ctrl_run_mutex to be held.
const char* const dictionary_file = "dict.txt";

str read_dictionary(bool from_default)
{
    return from_default ? web_pages::read_raw_file(dictionary_file) : web_pages::get_text(dictionary_file);
}

// The language codes of the dictionary's first line (its two titles dropped),
// up to the first empty field; the text keeps the lines after it.
std::vector<str> take_language_codes(str& text, str& first_line)
{
    first_line = take_csv_line(text, '\t');
    // The fields are taken from a copy, because saving writes first_line back unchanged. A code's
    // place in the result is its language column: after the two titles, "en" then "de" gives en 0
    // and de 1.
    str fields = first_line;
    take_csv_field(fields, '\t');
    take_csv_field(fields, '\t');
    std::vector<str> codes;
    while (!fields.empty()) {
        str code = take_csv_field(fields, '\t');
        if (code.empty())
            break;
        codes.push_back(code);
    }
    return codes;
}

void log_missing_language(const str& language)
{
    log_at(5, 5, "Language %s not found in dictionary", language);
}

str in_console_envelope(const str& content)
{
    str out = console_envelope_open;
    // Empty content leaves the element out altogether, so a group without items still answers with
    // an envelope, while a refused request answers with an empty string.
    if (!content.empty()) {
        out.append("<content>");
        out.append(xml_escape(content));
        out.append("</content>");
    }
    out.append(console_envelope_close);
    return out;
}

// The "item: text" lines of a posted translation: the key is the first field
// split at ':', the text the rest of the line trimmed of blanks.
std::map<str, str> parse_translation(const str& translation)
{
    std::map<str, str> texts;
    str rest = translation;
    while (!rest.empty()) {
        str line = rest.get_line().trim_right('\r');
        // Only the first colon separates: "title: Call: now" gives the key "title" and the text
        // "Call: now". A line with an empty key is dropped, and a repeated key keeps its last
        // text.
        str key = line.field(0, ':');
        if (!key.empty())
            texts[key] = line.fields_from(1, ':').trim(' ');
    }
    return texts;
}

// One line of the edited group written anew: group and item, then every
// language column, the edited one from the posted texts.
str rewrite_group_line(const str& group_field, const str& item, str fields, int language_count,
                       int language_index, const std::map<str, str>& texts)
{
    str out = group_field;
    out.append('\t');
    out.append(item);
    if (!item.empty()) {
        for (int column = 0; column < language_count; column++) {
            // The old field is taken even for the edited column, since taking it is what moves on
            // to the next language.
            str old_text = take_csv_field(fields, '\t');
            str text = old_text;
            if (column == language_index) {
                auto posted = texts.find(item);
                // The edited column is filled from the posted texts alone, so an item that was not
                // posted ends up with an empty field there.
                text = posted == texts.end() ? str() : posted->second;
            }
            out.append('\t');
            out.append(csv_quote(text, '\t'));
        }
    }
    out.append(str::crlf);
    return out;
}

void store_dictionary_copy(const str& text)
{
    str stamp = format_gmt_date((uint32_t)time(nullptr));
    // The copy is the row with empty domain and user. Row 0 means none was found, and from new_row
    // that none could be made, in which case nothing is stored.
    int row = webpages.find_row_3(column::name, dictionary_file, column::domain, str(), column::user, str());
    if (row != 0) {
        webpages.set(row, column::timestamp, stamp, false, true);
        webpages.set(row, column::editor, str(), false, true);
    } else {
        row = webpages.new_row(false);
        if (row == 0)
            return;
        webpages.set(row, column::name, dictionary_file, false, true);
        webpages.set(row, column::timestamp, stamp, false, true);
    }
    webpages.set(row, column::content, text, true, true);
}

}

str ajax_load_translation(const str& page, bool from_default, const str& language, int session_level)
{
    expect_ctrl_run_mutex();
    if (session_level != 0)
        return str();
    str text = read_dictionary(from_default);
    str first_line;
    std::vector<str> codes = take_language_codes(text, first_line);
    int language_index = -1;
    for (int i = 0; i < (int)codes.size() && language_index < 0; i++)
        if (codes[i] == language)
            language_index = i;
    if (language_index < 0) {
        log_missing_language(language);
        return str();
    }
    str collected;
    str group;
    while (!text.empty()) {
        str line = take_csv_line(text, '\t');
        str first = take_csv_field(line, '\t');
        // The group carries over from line to line, so this must run before the test that skips
        // other groups; otherwise later lines would be counted to the wrong group.
        if (!first.empty())
            group = first;
        str item = take_csv_field(line, '\t');
        if (group != page || item.empty())
            continue;
        str item_text;
        // Reads index + 1 fields and keeps the last: for language index 1 the first language's
        // text is taken and overwritten by the second's.
        for (int i = 0; i <= language_index; i++)
            item_text = take_csv_field(line, '\t');
        collected.append(str::format("%s: %s\r\n", item, item_text));
    }
    return in_console_envelope(collected);
}

str ajax_load_template(int domain_id, int account_id, const str& page, bool from_default, int session_level)
{
    expect_ctrl_run_mutex();
    (void)account_id;   // a domain's or user's own copy is not read here
    // The domain is tested before the level, so a nonzero domain gets the envelope without content
    // at any level.
    if (domain_id != 0)
        return in_console_envelope(str());
    if (session_level != 0)
        return str();
    return in_console_envelope(from_default ? web_pages::read_raw_file(page) : web_pages::get_text(page));
}

void save_web_page_edit(const str& translation, const str& page, const str& language)
{
    expect_ctrl_run_mutex();
    std::map<str, str> texts = parse_translation(translation);
    for (const auto& entry : texts)
        dict_set_translation(page, entry.first, language, entry.second);

    str text = read_dictionary(false);
    str first_line;
    std::vector<str> codes = take_language_codes(text, first_line);
    int language_index = -1;
    for (int i = 0; i < (int)codes.size(); i++)
        if (codes[i] == language)
            language_index = i;
    if (language_index < 0) {
        log_missing_language(language);
        return;
    }

    // take_language_codes has removed the first line from the text, so it is put back here;
    // without it the stored copy would have no language columns to find.
    str out = first_line;
    out.append(str::crlf);
    str group;
    while (!text.empty()) {
        str line = take_csv_line(text, '\t');
        // Fields are taken from a copy so that a line of another group can be written out whole.
        str fields = line;
        str first = take_csv_field(fields, '\t');
        if (!first.empty())
            group = first;
        if (group != page) {
            out.append(line);
            out.append(str::crlf);
            continue;
        }
        str item = take_csv_field(fields, '\t');
        // Passes the line's own first field, not the carried group, so a line that left its group
        // empty stays that way.
        out.append(rewrite_group_line(first, item, fields, (int)codes.size(), language_index, texts));
    }
    store_dictionary_copy(out);
    if (get_setting(setting_write_dict) == "true")
        write_file(out, dictionary_file);
}
