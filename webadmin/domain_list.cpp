// webadmin/domain_list.cpp -- the domain list page's rows (see the header).
#include "webadmin/domain_list.h"

#include <map>

#include "accounts/alias_index.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

// Page names come from the template; they land in attributes.
str domain_row(int alias_row, int domain_id, const str& alias_name, const str& domain_name, int accounts,
               int registrations, const str& page, const str& switch_page, const str& edit_page)
{
    // The links carry two kinds of number: "gotodomain" takes the domain's id, while "domainedit"
    // and "domaindel" take the alias row, because they act on one name. Swapping them would make
    // the handlers in domain_actions.cpp address a different row.
    str row;
    row.append("<td>").append(html_escape(alias_name)).append("</td>");
    row.append("<td><a href=\"").append(escape_html_entities(switch_page)).append("?gotodomain=");
    row.append(str(domain_id, 0)).append("\">").append(html_escape(domain_name)).append("</a></td>");
    row.append("<td>").append(str(accounts, 0)).append("</td>");
    row.append("<td>").append(str(registrations, 0)).append("</td>");
    row.append("<td align=center><a href=\"").append(escape_html_entities(edit_page)).append("?domainedit=");
    row.append(str(alias_row, 0)).append("\"><img src=\"img/edit.gif\"></a></td>");
    row.append("<td align=center><a href=\"").append(escape_html_entities(page)).append("?domaindel=");
    row.append(str(alias_row, 0));
    row.append("\" onclick=\"return confirm_delete();\"><img src=\"img/delete.gif\"></a></td>");
    return row;
}

}  // namespace

void emit_domain_list(str& out, const str& page, const str& switch_page, const str& edit_page)
{
    bool primary_only = get_setting(setting_hide_dom_alias) != "false";
    // Keyed by alias name, so the rows come out sorted whatever their order in the table.
    std::map<str, str> rows;
    int domain_count = 0, total_accounts = 0, total_registrations = 0;
    for (int alias = domain_alias.first_row_id(); alias > 0; alias = domain_alias.next_row_id(alias)) {
        str alias_name = domain_alias.get(alias, column::name);
        str domain_text = domain_alias.get(alias, column::domain);
        int domain_id = domain_text.to_int();
        // A name whose domain row is gone gets an empty domain name. It never counts as primary,
        // so it is listed only when aliases are shown and does not enter the totals.
        str domain_name = domains.has_row(domain_id) ? domains.get(domain_id, column::name) : str();
        bool primary = domains.has_row(domain_id) && alias_name == domain_name;
        if (primary_only && !primary)
            continue;
        int accounts = users.count_rows(column::domain, domain_text);
        int registrations = count_domain_registrations(domain_id);
        // The totals grow on the primary name only. A domain with three names and 10 accounts
        // shows 10 on each of its three rows but adds one domain and 10 accounts to the sums.
        if (primary) {
            domain_count++;
            total_accounts += accounts;
            total_registrations += registrations;
        }
        rows[alias_name] = domain_row(alias, domain_id, alias_name, domain_name, accounts, registrations, page,
                                      switch_page, edit_page);
    }
    for (const auto& row : rows)
        out.append("<tr>").append(row.second).append("</tr>\r\n");
    domain_totals_rows(out, domain_count, total_accounts, total_registrations);
}

void domain_totals_rows(str& out, int domain_count, int accounts, int registrations)
{
    out.append("<tr class=\"cText\">");
    // Six empty cells match the six columns of domain_row.
    for (int i = 0; i < 6; i++)
        out.append("<td>&nbsp;</td>");
    out.append("</tr>");
    // The label needs a language to be translated into; an unset web language falls back to
    // English.
    str language = get_setting(setting_language_web);
    if (language.empty())
        language = "en";
    out.append("<tr class=\"cText\"><td class=\"cStatusText\">");
    out.append(dict_translate(str(), "total", language)).append("</td>");
    // After the label cell the numbers fall under the domain, account and registration columns, so
    // their order must follow domain_row. Two blank cells then fill the edit and delete columns: 1
    // + 3 + 2 = 6.
    for (int number : {domain_count, accounts, registrations})
        out.append("<td class=\"cStatusText\">").append(str(number, 0)).append("</td>");
    out.append("<td>&nbsp;</td><td>&nbsp;</td></tr>");
}
