// builtin/dictionary.cpp -- the translation dictionary (see the header).
#include "builtin/dictionary.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "builtin/web_pages.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

std::map<str, int> group_names;
std::map<str, int> item_names;
std::map<str, int> language_names;
std::map<unsigned, str> texts;

// An explicitly empty text: found, but yields nothing.
const str lang_empty_str = "{}";
const str lang_en = "en";

const str dict_empty_text;

// The text of the entry, in place: null when absent; "{}" gives the empty
// text. The caller reads it under the same lock as the table, without
// copying the handle: a copy would join the text's ring, whose lock every
// web connection thread that shows this text then takes.
const str* entry_text(const str& group, const str& item, const str& language)
{
    unsigned key = dict_key(group, item, language, true);
    if (key == 0)
        return nullptr;
    auto it = texts.find(key);
    if (it == texts.end())
        return nullptr;
    return it->second == lang_empty_str ? &dict_empty_text : &it->second;
}

// The entry of the key: false when absent; "{}" gives the empty text.
bool find_text(const str& group, const str& item, const str& language, str& out)
{
    const str* text = entry_text(group, item, language);
    if (text == nullptr)
        return false;
    out = *text;
    return true;
}

// The page-name form "page#label": the group and item it names, if any.
bool split_page_item(const str& item, str& group, str& label)
{
    int at = 0;
    while (at < item.length() && item.at(at) == '#')
        at++;
    int hash = at;
    while (hash < item.length() && item.at(hash) != '#')
        hash++;
    if (at > 0 || hash >= item.length())
        return false;
    int from = hash;
    while (from < item.length() && item.at(from) == '#')
        from++;
    int to = from;
    while (to < item.length() && item.at(to) != '#')
        to++;
    if (from >= item.length())
        return false;
    group = item.left(hash);
    label = item.substr(from, to - from);
    return true;
}

// One line of dict.txt split into TAB-separated fields; a field starting with
// a double quote runs to its closing quote ("" inside is one quote), line
// breaks included. Consumes the line from text at pos.
std::vector<str> next_line_fields(const str& text, int& pos)
{
    // Runs of plain bytes are appended whole: the file is read at every
    // start, and a copy per byte was most of that.
    std::vector<str> fields;
    const char* bytes = text.data();
    int length = text.length();
    str field;
    while (pos < length) {
        if (field.empty() && bytes[pos] == '"') {
            pos++;
            while (pos < length) {
                int run = pos;
                while (run < length && bytes[run] != '"')
                    run++;
                field.append(bytes + pos, run - pos);
                pos = run;
                if (pos >= length)
                    break;
                if (pos + 1 < length && bytes[pos + 1] == '"') {
                    field.append('"');
                    pos += 2;
                    continue;
                }
                pos++;
                break;
            }
            continue;
        }
        int run = pos;
        while (run < length && bytes[run] != '\t' && bytes[run] != '\n' && bytes[run] != '\r')
            run++;
        field.append(bytes + pos, run - pos);
        pos = run;
        if (pos >= length)
            break;
        if (bytes[pos] == '\t') {
            fields.push_back(field);
            field = str();
            pos++;
        } else {
            pos += bytes[pos] == '\r' && pos + 1 < length && bytes[pos + 1] == '\n' ? 2 : 1;
            break;
        }
    }
    fields.push_back(field);
    return fields;
}

str field_at(const std::vector<str>& fields, size_t index)
{
    return index < fields.size() ? fields[index] : str();
}

}

// The names of each table in a hash map too, for the lookups of the page
// expansion (a sorted map compares a name a dozen times). Names are only ever
// added and keep their numbers, so a copy is brought up to date when its table
// has grown.
struct dict_hashed_names {
    const std::map<str, int>* table = nullptr;
    std::unordered_map<std::string, int> numbers;
};

static dict_hashed_names dict_hashed_tables[3];

static std::string dict_name_key(const char* bytes, int length)
{
    return length > 0 ? std::string(bytes, (size_t)length) : std::string();
}

static int dict_hashed_number(const std::map<str, int>& table, const char* bytes, int length)
{
    dict_hashed_names* index = nullptr;
    for (dict_hashed_names& h : dict_hashed_tables) {
        if (h.table == &table || h.table == nullptr) {
            h.table = &table;
            index = &h;
            break;
        }
    }
    if (index == nullptr) {
        auto found = table.find(str(bytes, length));
        return found == table.end() ? 0 : found->second;
    }
    if (index->numbers.size() != table.size()) {
        index->numbers.clear();
        for (const auto& entry : table)
            index->numbers[dict_name_key(entry.first.data(), entry.first.length())] = entry.second;
    }
    auto found = index->numbers.find(dict_name_key(bytes, length));
    return found == index->numbers.end() ? 0 : found->second;
}

int dict_intern(std::map<str, int>& table, const str& name, bool lookup_only)
{
    // A name without capitals is its own key: looked up by hash, no
    // lower-cased copy made.
    const char* bytes = name.data();
    int length = name.length();
    bool lower = true;
    for (int i = 0; i < length && lower; i++)
        lower = !(bytes[i] >= 'A' && bytes[i] <= 'Z');
    if (lower && lookup_only)
        return dict_hashed_number(table, bytes, length);
    str key = name.to_lower();
    auto it = table.find(key);
    if (it != table.end())
        return it->second;
    if (lookup_only)
        return 0;
    int number = (int)table.size() + 1;
    table[key] = number;
    return number;
}

static unsigned dict_compose(unsigned group, unsigned item, unsigned language)
{
    return language | (item << 6) | (group << 20);
}

unsigned dict_key(const str& group, const str& item, const str& language, bool lookup_only)
{
    unsigned g = (unsigned)dict_intern(group_names, group, lookup_only);
    unsigned i = (unsigned)dict_intern(item_names, item, lookup_only);
    unsigned l = (unsigned)dict_intern(language_names, language, lookup_only);
    if (lookup_only && (g == 0 || i == 0 || l == 0))
        return 0;
    return dict_compose(g, i, l);
}

// The text with the fallbacks, in place; null (and a log line) when none has it.
static const str* lookup_entry(const str& group, const str& item, const str& language)
{
    str page_group, label;
    bool page_item = split_page_item(item, page_group, label);
    const str* text = entry_text(group, item, language);
    if (text == nullptr && page_item)
        text = entry_text(page_group, label, language);
    if (text == nullptr)
        text = entry_text(str(), item, language);
    if (text == nullptr)
        text = entry_text(group, item, lang_en);
    if (text == nullptr)
        text = entry_text(str(), item, lang_en);
    if (text == nullptr && page_item)
        text = entry_text(page_group, label, lang_en);
    if (text == nullptr && log_enabled(5, 5))
        log_message(5, 5, str::format("Dictionary: Item %s %s %s not found", group, item, language), str::null);
    return text;
}

str dict_lookup(const str& group, const str& item, const str& language)
{
    const str* text = lookup_entry(group, item, language);
    return text ? *text : str();
}

void dict_append_translation(str& out, const str& group, const str& item, const str& language)
{
    const str* text = lookup_entry(group, item, language.empty() ? lang_en : language);
    if (text != nullptr && !text->empty())
        out.append(text->data(), text->length());
}

str dict_translate(const str& group, const str& item, const str& language)
{
    return dict_lookup(group, item, language.empty() ? lang_en : language);
}

str dict_try_translate(const str& group, const str& item, const str& language)
{
    str out;
    find_text(group, item, language.empty() ? lang_en : language, out);
    return out;
}

void dict_set_translation(const str& group, const str& item, const str& language, const str& text)
{
    unsigned key = dict_key(group, item, language, false);
    if (text.empty())
        texts.erase(key);
    else
        texts[key] = text;
}

void load_dictionary()
{
    str text = web_pages::get_text("dict.txt");
    int pos = 0;
    std::vector<str> first = next_line_fields(text, pos);
    std::vector<str> languages;
    str codes;
    for (size_t i = 2; i < first.size(); i++) {
        if (first[i].empty())
            continue;
        languages.push_back(first[i]);
        codes.append(codes.empty() ? first[i] : " " + first[i]);
    }
    set_setting(setting_languages_web, codes, true);
    texts.clear();
    // Each name is numbered once, not once per language of its line.
    std::vector<unsigned> language_numbers;
    for (const str& language : languages)
        language_numbers.push_back((unsigned)dict_intern(language_names, language, false));
    str group;
    while (pos < text.length()) {
        std::vector<str> fields = next_line_fields(text, pos);
        if (!field_at(fields, 0).empty())
            group = fields[0];
        str item = field_at(fields, 1);
        if (item.empty())
            continue;
        unsigned group_number = (unsigned)dict_intern(group_names, group, false);
        unsigned item_number = (unsigned)dict_intern(item_names, item, false);
        for (size_t i = 0; i < languages.size(); i++) {
            str value = field_at(fields, i + 2);
            if (!value.empty())
                texts[dict_compose(group_number, item_number, language_numbers[i])] = value;
        }
    }
}
