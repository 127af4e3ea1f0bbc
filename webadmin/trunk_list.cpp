// webadmin/trunk_list.cpp -- the trunk list rows (see the header).
#include "webadmin/trunk_list.h"

#include <map>

#include "accounts/languages.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "webadmin/link_template.h"

namespace {

// The page's text of the state word, else the common one, in the language
// or in English; the English word when the dictionary has neither.
str state_text(const str& page, const str& key, const char* fallback, const str& language)
{
    // Texts are tried in this order: the page's group in the language, the page's group in
    // English, then the common group in both. An English page text therefore wins over a common
    // text in the wanted language. An empty result counts as no text.
    for (const str& group : {page, str()})
        for (const str& code : {language, str("en")}) {
            str text = dict_try_translate(group, key, code);
            if (!text.empty())
                return text;
        }
    return str(fallback);
}

// What is the same for every row, worked out once by emit_trunk_list so that trunk_row reads only
// the trunk itself.
struct list_context {
    bool boxes;
    // Matters only for disabled trunks; an enabled one is linked whatever this says.
    bool hyper_link;
    bool may_administer;
    str language;
    str page;
    str edit_page;
};

// Gives the cells without the enclosing "<tr>", which the caller adds. The number of cells depends
// only on boxes, not on the trunk, so the columns stay aligned.
str trunk_row(const list_context& c, int id)
{
    str name = trunks.get(id, column::name);
    str type = trunks.get(id, column::type);
    // Only the exact text "true" disables; an empty column leaves the trunk enabled.
    bool disabled = trunks.get(id, column::dis) == "true";
    bool registers = type == "register";
    str row;
    // The box name joins type and id: trunk 12 of type "register" gives name "register_12" and id
    // "12".
    if (c.boxes)
        row.append(str::format("<td><input type=\"checkbox\" name=\"%s_%d\" id=\"%d\"></td>", escape_html_entities(type), id, id));
    row.append("<td>");
    if (disabled)
        row.append("<strike>");
    bool link = c.may_administer && (!disabled || c.hyper_link);
    if (link)
        row.append("<a href=\"").append(escape_html_entities(c.edit_page)).append("?trunk=").append(str(id, 0))
            .append("\">");
    row.append(str::format("%s (%d)", html_escape(name), id));
    if (link)
        row.append("</a>");
    // The link was opened inside the strike, so the strike is closed after it.
    if (disabled)
        row.append("</strike>");
    row.append("</td>");
    row.append("<td>").append(html_escape(trunks.get(id, column::reg_account))).append("</td>");
    row.append("<td>").append(html_escape(trunks.get(id, column::outbound_proxy))).append("</td>");
    str state;
    if (disabled) {
        state = state_text(c.page, "disabled", "Disabled", c.language);
    } else if (!registers) {
        state = state_text(c.page, "enabled", "Enabled", c.language);
    } else {
        // A registering trunk shows its stored status, with a non-empty minor text added in
        // parentheses; the other two states are dictionary words.
        state = trunks.get(id, column::status);
        str minor = trunks.get(id, column::minor);
        if (!minor.empty())
            state.append(" (").append(minor).append(")");
    }
    row.append("<td>").append(html_escape(state)).append("</td>");
    // The cell is written for every trunk and stays empty for one that does not register.
    row.append("<td align=center>");
    if (registers)
        row.append("<a href=\"").append(escape_html_entities(c.page)).append("?trunkreg=").append(str(id, 0))
            .append("\">REGISTER</a>");
    row.append("</td>");
    return row;
}

}  // namespace

void emit_trunk_list(str& out, bool system_admin, int domain_id, const str& page, const str& edit_page,
                     bool may_administer)
{
    list_context c;
    // Any value but "false" shows the boxes to domain administrators, an empty setting included.
    c.boxes = system_admin || get_setting(setting_ac_dom_admin) != "false";
    c.hyper_link = domains.get(domain_id, column::hyper_link) != "false";
    c.may_administer = may_administer;
    c.language = get_domain_web_language(domain_id);
    if (c.language.empty())
        c.language = "en";
    c.page = page;
    c.edit_page = edit_page;
    // The map does the sorting. The id after the name keeps trunks of equal name apart, and it
    // compares as text, so of two such trunks 10 comes before 9.
    std::map<str, str> rows;
    for (int id : trunks.select_rows(column::domain, str(domain_id, 0), 0x7fffffff, 0, false))
        rows[trunks.get(id, column::name) + str::x_00 + str(id, 0)] = trunk_row(c, id);
    for (const auto& row : rows)
        out.append("<tr>").append(row.second).append("</tr>\r\n");
}

void emit_trunk_link_list(str& out, const str& domain_text, const str& row_template)
{
    std::map<str, str> rows;
    for (int id : trunks.select_rows(column::domain, domain_text, 0x7fffffff, 0, false)) {
        str name = trunks.get(id, column::name);
        str row;
        // The row starts empty for each trunk and the template gets the escaped name, while the
        // key below uses the raw name, so both lists sort alike.
        expand_link_template(row, row_template, str(id, 0), html_escape(name));
        rows[name + str::x_00 + str(id, 0)] = row;
    }
    for (const auto& row : rows)
        out.append("<tr>").append(row.second).append("</tr>\r\n");
}
