// webcontent/dialplan_test.cpp -- the dial-plan test answer (see the header).
#include "webcontent/dialplan_test.h"

#include <algorithm>
#include <vector>

#include "accounts/dial_plans.h"
#include "accounts/languages.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/regex.h"
#include "runtime/xml.h"
#include "webcontent/ajax_envelopes.h"

namespace {

// The first plan of the name that is the domain's own or global: another
// domain's plan is never shown to this one.
int find_visible_plan(int domain_id, const str& plan_name)
{
    str domain = str(domain_id, 0);
    // Row id 0 ends the walk, which is why 0 can also stand for "no plan" in the result.
    for (int row = dial_plan.first_row_id(); row != 0; row = dial_plan.next_row_id(row)) {
        if (dial_plan.get(row, column::name) != plan_name)
            continue;
        // The first visible row wins, whichever test it passes: a global plan in an earlier row
        // comes before the domain's own plan of the same name.
        if (dial_plan.get(row, column::domain) == domain || dial_plan.get(row, column::global) == "true")
            return row;
    }
    return 0;
}

// Keeps the preference as a number beside its row, so that sorting compares values numerically and
// need not read the table again.
struct tested_entry {
    int row;
    int preference;
};

std::vector<tested_entry> entries_by_preference(int plan_id)
{
    std::vector<tested_entry> entries;
    for (int row : dial_plan_entry.select_rows(column::id, str(plan_id, 0), 0x7fffffff, 0, false))
        entries.push_back({row, dial_plan_entry.get(row, column::preference).to_int()});
    // The stable sort keeps entries of equal preference in the order select_rows gave them.
    // Preferences 2, 1, 1 come out as the second, the third and then the first entry.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tested_entry& a, const tested_entry& b) { return a.preference < b.preference; });
    return entries;
}

// Whether the entry's trunk field is one of the signs ("*" loop back, "+" a
// local account, "-" blocked) rather than a trunk number.
bool is_trunk_sign(const str& trunk_field)
{
    return trunk_field == "*" || trunk_field == "+" || trunk_field == "-";
}

// The text shown as <trunk> for a sign, from the editor's own texts in the
// domain's web language.
str sign_trunk_text(int domain_id, const str& trunk_field)
{
    // Any text other than "*" and "+" gets the wording for a blocked number, so callers must check
    // is_trunk_sign first.
    const char* item = trunk_field == "*" ? "loop" : trunk_field == "+" ? "name_dialext" : "name_notallowed";
    return dict_try_translate("dom_dialplan_edit.htm", item, get_domain_web_language(domain_id));
}

void append_element(str& out, const char* name, const str& value)
{
    out.append(str::format("<%s>%s</%s>", name, xml_escape(value), name));
}

}

// Tries the entries from the lowest preference upward and reports the first one that produces
// output. Plan 0 loops over an empty list, so the closing envelope is still reached and the answer
// stays complete.
str ajax_dialplan_test(int domain_id, const str& plan_name, const str& input)
{
    expect_ctrl_run_mutex();
    str out = list_envelope_open;
    int plan = find_visible_plan(domain_id, plan_name);
    str subject = input.contains('@') ? input : input + "@localhost";
    regex_variables variables;
    // The variable r gets the same host that a bare number is given above.
    variables['r'] = "localhost";
    for (const tested_entry& entry : plan == 0 ? std::vector<tested_entry>() : entries_by_preference(plan)) {
        // Pattern and replacement are expanded first and then joined into one expression, with '!'
        // as the separator and i as the flag: P and R become "!P!R!i".
        str expression =
            str::format("!%s!%s!i", expand_dial_plan_pattern(dial_plan_entry.get(entry.row, column::pattern)),
                        expand_dial_plan_replacement(dial_plan_entry.get(entry.row, column::replacement)));
        log_at(3, 9, "Matching pattern %s against input %s", expression, subject);
        str output = regex_replace(subject, expression, variables);
        str trunk_field = dial_plan_entry.get(entry.row, column::trunk).trim(' ');
        // Empty output counts as no match, and the next entry gets its turn.
        if (output.empty())
            continue;
        str preference = dial_plan_entry.get(entry.row, column::preference);
        str trunk_name;
        // Signs must be sorted out before to_int, since they are not trunk numbers. An empty trunk
        // field takes neither branch and leaves trunk_name empty, so <trunk> is omitted.
        if (is_trunk_sign(trunk_field)) {
            trunk_name = sign_trunk_text(domain_id, trunk_field);
        } else if (!trunk_field.empty()) {
            int trunk = trunk_field.to_int();
            // A disabled trunk still decides the test: the loop ends here, without trying an entry
            // of higher preference value.
            if (trunks.get(trunk, column::dis) == "true") {
                out.append("<output />");
                break;
            }
            trunk_name = trunks.get(trunk, column::name);
        }
        append_element(out, "output", output);
        if (!trunk_name.empty())
            append_element(out, "trunk", trunk_name);
        if (!preference.empty())
            append_element(out, "pref", preference);
        break;
    }
    out.append(list_envelope_close);
    return out;
}
