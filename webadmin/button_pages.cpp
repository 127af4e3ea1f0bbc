// webadmin/button_pages.cpp -- the button profile list, key editor and text
// export (see the header).
#include "webadmin/button_pages.h"

#include <algorithm>
#include <climits>

#include "accounts/account_lookup.h"
#include "accounts/html_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/web_text.h"

namespace {

// Builds three pieces of page text from `button_lists` and `buttons` and appends them to the
// caller's string: the profile list, the key editor and the export lines. The editor and the
// export both fetch their keys through profile_keys and then order them in a multimap, so keys
// with the same number stay in row order. Building the editor also writes to `buttons`:
// emit_button_show passes each key through refresh_key before it draws the row. The input names
// drawn by emit_button_edit_row carry the key's row id, which ties a submitted field to its key.
const char* const row_separator = "                                ";   // 32 blanks

str session_value(const std::map<str, str>& variables, const char* name, bool& out_found)
{
    // The flag tells a missing variable from an empty one: emit_button_list logs the first case
    // but returns silently for an empty domain.
    auto it = variables.find(name);
    out_found = it != variables.end();
    return out_found ? it->second : str();
}

bool all_digits(const str& text)
{
    // Empty text is refused, and so are signs and blanks: "12" passes, "-3" and " 3" do not.
    if (text.empty())
        return false;
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

// Numeric keys zero-padded to five places (a longer number keeps its last
// five digits), so that byte order is number order; others as they are.
str key_sort_text(const str& number)
{
    if (!all_digits(number))
        return number;
    // "7" becomes "00007" and "138" becomes "0000138", cut to "00138"; unpadded, "138" would sort
    // before "7".
    str padded = str("0000") + number;
    return padded.right(5);
}

// Kinds whose parameter never names an account to follow.
bool kind_without_account(const str& type)
{
    return type == "dnd" || type == "redirect" || type == "cell";
}

// Derives both cells from the parameter again. For the kinds without an account the lookup is
// skipped and `user` becomes 0, even if the parameter happens to be the number of an existing
// account.
void refresh_key(int key, int domain_id, const str& type, const str& parameter)
{
    int account = kind_without_account(type) ? 0 : find_account(domain_id, parameter, false);
    buttons.set(key, column::user, str(account, 0), false, false);
    buttons.set(key, column::line, parameter, true, false);
}

// The profile's keys in row order (the index keeps equal values in load
// order).
std::vector<int> profile_keys(const str& profile_id)
{
    std::vector<int> keys = buttons.select_rows(column::profile, profile_id, INT_MAX, 0, false);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}   // namespace

void emit_button_list(str& out, const std::map<str, str>& session_variables, const str& edit_page)
{
    bool has_domain = false;
    bool has_filename = false;
    str domain = session_value(session_variables, "domain", has_domain);
    str filename = session_value(session_variables, "filename", has_filename);
    if (!has_domain || !has_filename) {
        log_at(5, 5, str("Missing session variables"));
        return;
    }
    if (domain.empty())
        return;
    // The query is cut off so that an action in the current address is not carried into the new
    // links: "/list.htm?bc=5" becomes "list.htm".
    str own_page = filename.field(0, '?').trim_left('/');
    str edit = edit_page.field(0, '?');
    std::map<str, str> rows;
    for (int profile : button_lists.select_rows(column::domain, domain, INT_MAX, 0, false)) {
        str name = button_lists.get(profile, column::name);
        // A filled `user` cell marks a personal profile; those and unnamed profiles stay off the
        // list.
        if (name.empty() || !button_lists.get(profile, column::user).empty())
            continue;
        // The name is the map key, which gives the order by name; of two profiles with the same
        // name the one visited later fills the row.
        rows[name] = str::format(
            "<td>%s</td><td><a href=\"%s?button=%d\"><img src=\"img/edit.gif\"></a> <a href=\"%s?bc=%d\" "
            "onclick=\"return confirm_copy();\"><img src=\"img/copy.gif\"></a> <a href=\"%s?bd=%d\" "
            "onclick=\"return confirm_delete();\"><img src=\"img/delete.gif\"></a></td>",
            html_escape(name), edit, profile, own_page, profile, own_page, profile);
    }
    out.append(append_row_list(rows, true));
}

void emit_button_show(str& out, const str& profile_id, const button_options& options)
{
    std::multimap<str, str> rows;
    str empty_row;
    emit_button_edit_row(empty_row, 0, str(), str(), str(), str(), options);
    // The empty key sorts before all other texts, and equal keys keep insertion order, so this row
    // stays first even when a stored key has no number.
    rows.emplace(str(), empty_row);
    // An id that is not all digits becomes profile 0, hence domain 0, and leaves only the empty
    // row.
    int profile = all_digits(profile_id) ? profile_id.to_int() : 0;
    int domain_id = profile == 0 ? 0 : button_lists.get(profile, column::domain).to_int();
    if (domain_id != 0)
        for (int key : profile_keys(str(profile, 0))) {
            str number = buttons.get(key, column::number);
            str type = buttons.get(key, column::type);
            str parameter = buttons.get(key, column::parameter);
            str label = buttons.get(key, column::label);
            // Touches only `user` and `line`, so the four values read above stay valid for the
            // row.
            refresh_key(key, domain_id, type, parameter);
            str row;
            emit_button_edit_row(row, key, number, type, parameter, label, options);
            rows.emplace(key_sort_text(number), row);
        }
    for (const auto& row : rows)
        out.append(str::format("<tr class=\"cText\">%s</tr>\r\n", row.second));
}

void emit_button_edit_row(str& out, int row, const str& number, const str& type, const str& parameter,
                          const str& label, const button_options& options)
{
    str choices;
    for (const str& option : options) {
        // The first word is the value and the rest the shown text: "dnd Do not disturb" gives the
        // value "dnd" and the text "Do not disturb".
        str value = option.field(0, ' ');
        choices.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", value,
                                   value == type ? " selected=\"selected\"" : "",
                                   html_escape(option.fields_from(1, ' '))));
    }
    // save_form_keys finds a key by these names: the letters a, b, c and l, each followed by the
    // same row id. A change here needs the same change there.
    out.append(str::format("<td><input type=\"text\" name=\"a%d\" value=\"%s\" class=\"cButtonName100\" "
                           "onblur=\"validate_name(this)\"></td>",
                           row, escape_html_entities(number)));
    out.append(row_separator);
    out.append(str::format("<td><select name=\"b%d\" class=\"cCombo\">%s</select></td><td><input name=\"c%d\" "
                           "value=\"%s\" class=\"cText150\"></td>",
                           row, choices, row, escape_html_entities(parameter)));
    out.append(row_separator);
    out.append(str::format("<td><input name=\"l%d\" value=\"%s\" class=\"cText150\"></td>", row,
                           escape_html_entities(label)));
}

void emit_button_profile_txt(str& out, int domain_id, const str& profile_id)
{
    if (domain_id == 0 || !all_digits(profile_id))
        return;
    std::multimap<int, str> lines;
    for (int key : profile_keys(profile_id)) {
        str number = buttons.get(key, column::number);
        // Numbers that are not numeric, such as "dnd", sort as 0 and so come before key 1, while
        // the editor puts them after the numeric keys.
        lines.emplace(number.is_number() ? number.to_int() : 0,
                      str::format("%s;%s;%s;%s\n", number, csv_quote(buttons.get(key, column::type), ';'),
                                  csv_quote(buttons.get(key, column::parameter), ';'),
                                  csv_quote(buttons.get(key, column::label), ';')));
    }
    str text;
    for (const auto& line : lines)
        text.append(line.second);
    out.append(script_string_escape(text));
}
