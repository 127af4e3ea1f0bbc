// provisioning/vendor_dial_plans.cpp -- the vendor dial plans (see the header).
#include "provisioning/vendor_dial_plans.h"

#include <algorithm>

#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/table_cell_address.h"
#include "provisioning/xml_children.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

// Parses the built-in plan document into a map, then answers from memory: a text lookup by plan
// and vendor, and an HTML select of the plans. Both readers depend on the load having run, and all
// three functions expect ctrl_run_mutex because the map has no lock of its own. Map keys are
// lower-cased names, while index keeps the document order that the map's sorting loses.
std::map<str, vendor_dial_plan> vendor_dial_plans;
str default_vendor_dial_plan;

namespace {

const char* const dial_plan_group = "dialplans.xml";
// Each plan read takes the next number, across reads.
int next_plan_index = 1;

} // namespace

void load_vendor_dial_plans()
{
    expect_ctrl_run_mutex();
    xml_tag root(false);
    // A document that cannot be read or has another root leaves the map and the default name as
    // they were.
    if (!xml_document_root(web_pages::get_text(dial_plan_group), root) || root.name() != "dialplans")
        return;
    default_vendor_dial_plan = root.attribute("default");
    for_each_child(root, [&](const xml_tag& child) {
        str name = child.attribute("name");
        if (child.name() != "plan" || name.empty())
            return;
        // Names differing only in case share one slot: a second such plan appends its entries
        // behind the first's and takes the later index.
        vendor_dial_plan& plan = vendor_dial_plans[name.to_lower()];
        plan.index = next_plan_index++;
        for_each_child(child, [&](const xml_tag& vendor) {
            if (vendor.name() == "vendor")
                plan.entries.push_back(vendor_dial_plan_entry{vendor.attribute("pattern"), vendor.text()});
        });
    });
}

str get_vendor_dial_plan(const str& plan, const str& vendor)
{
    expect_ctrl_run_mutex();
    auto found = vendor_dial_plans.find(plan);
    // The default replaces only an unknown plan. A known plan that lacks the vendor ends in empty
    // text, without trying the default.
    if (found == vendor_dial_plans.end())
        found = vendor_dial_plans.find(default_vendor_dial_plan);
    if (found == vendor_dial_plans.end())
        return str();
    for (const vendor_dial_plan_entry& e : found->second.entries)
        if (e.vendor.equals_nocase(vendor))
            return e.text;
    if (log_enabled(10, 7))
        log_message(10, 7, str::format("Could not find a dial plan for vendor %s", vendor), str::null);
    return str();
}

void emit_vendor_dial_plan_select(str& out, const std::map<str, str>& variables, const str& cell_address,
                                  const str& label, const str& language)
{
    expect_ctrl_run_mutex();
    str current = get_table_value_by_address(variables, cell_address, cell_secrets::masked);
    str control = xml_escape(cell_address.field(1, ':'));
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">", control, control));
    if (!label.empty())
        out.append(str::format("<option value=\"\">%s</option>\r\n",
                               xml_escape(dict_try_translate(dial_plan_group, label, language))));
    std::vector<std::pair<int, str>> plans;
    for (const auto& plan : vendor_dial_plans)
        plans.emplace_back(plan.second.index, plan.first);
    // Pairs compare by index first, and each index is handed out once, so this restores load
    // order.
    std::sort(plans.begin(), plans.end());
    for (const auto& plan : plans) {
        str text = dict_try_translate(dial_plan_group, plan.second, language);
        // The value stays the plan's key in every language; only the visible text is translated,
        // falling back to the key.
        out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", xml_escape(plan.second),
                               current == plan.second ? " selected=\"selected\"" : "",
                               xml_escape(text.empty() ? plan.second : text)));
    }
    out.append("</select>");
}
