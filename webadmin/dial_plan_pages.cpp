// webadmin/dial_plan_pages.cpp -- the dial-plan list and entry editor (see
// the header).
#include "webadmin/dial_plan_pages.h"

#include <algorithm>
#include <map>
#include <vector>

#include "accounts/html_builders.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/web_text.h"
#include "webadmin/dial_plan_trunks.h"
#include "webadmin/html_option.h"
#include "webadmin/link_template.h"

namespace {

// The largest 32-bit signed value as row limit, so that lists and editor are not cut short.
const int plan_page_rows = 0x7fffffff;

// The rows whose column holds the value, in ascending row id order.
std::vector<int> plan_rows_in_order(const table& rows, const str& column, const str& value)
{
    std::vector<int> found = rows.select_rows(column, value, plan_page_rows, 0, false);
    // The callers rely on this order: they put the rows into multimaps, where equal keys stay in
    // insertion order, so ties come out by row id.
    std::sort(found.begin(), found.end());
    return found;
}

// One editor row as text, ready for the form. row_id is the table row, "0" for a new entry, while
// number is only the suffix that ties the row's field names together.
struct entry_values {
    str row_id;
    str number;
    str preference;
    str trunk;
    str pattern;
    str replacement;
    str cmc;
};

void emit_trunk_select(str& out, const entry_values& e, const std::map<int, str>& choices,
                       const dial_plan_trunk_labels& labels)
{
    out.append(str::format("<td><select class=\"cCombo\" name=\"dpb%s\">\r\n", e.number));
    // Records whether the entry's trunk is among the domain's choices. If trunk 17 is not, an
    // extra option with value 17 is added below, so that saving posts 17 again and
    // trunk_value_allowed accepts it as the stored value. Without that option the browser would
    // post some other trunk.
    bool offered = false;
    for (const auto& choice : choices) {
        str id(choice.first, 0);
        emit_option(out, id, choice.second, e.trunk);
        offered = offered || id == e.trunk;
    }
    // The marks are offered for every domain and do not count for offered; the test below asks for
    // them separately.
    emit_option(out, "-", labels.blocked, e.trunk);
    emit_option(out, "+", labels.local, e.trunk);
    emit_option(out, "*", labels.any_local, e.trunk);
    // The value no other option has; the new-entry row's empty one stays
    // blank, so that a row left alone adds nothing.
    if (!offered && !is_dial_plan_trunk_mark(e.trunk))
        emit_option(out, e.trunk, e.trunk.empty() ? str() : labels.other, e.trunk);
    out.append("</select>\r\n</td>");
}

void emit_check_box(str& out, const char* prefix, const char* script, const str& number, bool checked)
{
    // Name and id are the same text, such as dpe3, and the script receives the bare 3. The number
    // therefore has to be plain digits, since it stands unquoted in the call.
    out.append(str::format("<td><input type=\"checkbox\" name=\"%s%s\" id=\"%s%s\" onclick=\"%s(%s)\"%s></td>", prefix,
                           number, prefix, number, script, number, checked ? " checked=\"checked\"" : ""));
}

// The cells of one editor row; without a page no delete link.
str entry_row(const entry_values& e, const std::map<int, str>& choices, const dial_plan_trunk_labels& labels,
              const str& page)
{
    str out;
    // The hidden field links the row number to the table row, and save_entry_rows stops at the
    // first number without one. It must be written for every row, the new one included.
    out.append(str::format("<td><input type=\"hidden\" name=\"dpz%s\" value=\"%s\">", e.number, e.row_id));
    out.append(html_input_field("dpa" + e.number, e.preference, "cText100"));
    out.append("</td>");
    emit_trunk_select(out, e, choices, labels);
    // One stored value drives both boxes: "c" ticks the first, "p" the second, and anything else
    // neither.
    emit_check_box(out, "dpe", "click_cmc", e.number, e.cmc == "c");
    emit_check_box(out, "dpf", "click_pin", e.number, e.cmc == "p");
    out.append("<td>").append(html_input_field("dpc" + e.number, e.pattern, "cText250")).append("</td>");
    out.append("<td>").append(html_input_field("dpd" + e.number, e.replacement, "cText250")).append("</td>");
    // The empty cell keeps the columns aligned for the new-entry row, which has nothing to delete
    // yet.
    if (page.empty())
        out.append("<td></td>");
    else
        out.append(str::format("<td align=center><a href=\"%s?dialentrydel=%s\" onclick=\"return confirm_delete();\">"
                               "<img src=\"img/delete.gif\"></a></td>",
                               escape_html_entities(page), e.row_id));
    return out;
}

}   // namespace

void emit_dial_plan_list(str& out, const str& domain_id, const str& delete_page, const str& edit_page)
{
    std::map<str, str> rows;
    // The map orders the finished rows by the stored name, before escaping, so escaped characters
    // do not affect the order.
    for (int plan : plan_rows_in_order(dial_plan, column::domain, domain_id)) {
        str name = dial_plan.get(plan, column::name);
        rows[name] = str::format("<td>%s</td><td align=center><a href=\"%s?dialplan=%d\"><img src=\"img/edit.gif\"></a>"
                                 "</td><td align=center><a href=\"%s?dialplandel=%d\" "
                                 "onclick=\"return confirm_delete();\"><img src=\"img/delete.gif\"></a></td>",
                                 html_escape(name), escape_html_entities(edit_page), plan,
                                 escape_html_entities(delete_page), plan);
    }
    out.append(append_row_list(rows, true));
}

void emit_dial_plan_link_list(str& out, const str& domain_id, const str& row_template)
{
    // A multimap, so that plans with equal names each get their link, in row id order.
    std::multimap<str, int> plans;
    for (int plan : plan_rows_in_order(dial_plan, column::domain, domain_id))
        plans.insert({dial_plan.get(plan, column::name), plan});
    for (const auto& plan : plans)
        expand_link_template(out, row_template, str(plan.second, 0), plan.first);
}

bool dial_plan_visible(int level, const str& domain_id, int plan_id)
{
    // The row must exist for the system administrator too; the level only replaces the domain
    // test. That test refuses an empty domain, which would otherwise match plans whose domain cell
    // is empty.
    if (plan_id <= 0 || !dial_plan.has_row(plan_id))
        return false;
    return level == level_system_admin || (!domain_id.empty() && dial_plan.get(plan_id, column::domain) == domain_id);
}

void emit_dial_plan_show(str& out, const str& domain_id, const str& plan_id, const dial_plan_trunk_labels& labels,
                         const str& page)
{
    // Looked up once for the domain and shared by every row's select.
    std::map<int, str> choices = dial_plan_trunk_choices(domain_id);
    std::multimap<int, str> rows;
    int number = 0;
    for (int row : plan_rows_in_order(dial_plan_entry, column::id, plan_id)) {
        entry_values e;
        e.row_id = str(row, 0);
        // Counts from 1 because 0 belongs to the new-entry row, and without gaps because saving
        // stops at the first missing number. Numbers follow row ids, not the display: rows 5 and 9
        // with preferences 200 and 50 get numbers 1 and 2 but are shown as 2, then 1. Saving goes
        // by number, so this does no harm.
        e.number = str(++number, 0);
        e.preference = dial_plan_entry.get(row, column::preference);
        e.trunk = dial_plan_entry.get(row, column::trunk);
        e.pattern = dial_plan_entry.get(row, column::pattern);
        e.replacement = dial_plan_entry.get(row, column::replacement);
        e.cmc = dial_plan_entry.get(row, column::cmc);
        rows.insert({e.preference.to_int(), entry_row(e, choices, labels, page)});
    }
    entry_values fresh;
    fresh.row_id = "0";
    fresh.number = "0";
    fresh.preference = "100";
    // Filed under key 0 although its field shows 100, so it stands above all entries with a
    // positive preference. Being inserted last, it follows entries whose preference is 0. The
    // empty page leaves out its delete link.
    rows.insert({0, entry_row(fresh, choices, labels, str())});
    for (const auto& row : rows)
        out.append("<tr class=\"cText\">").append(row.second).append("</tr>\r\n");
}
