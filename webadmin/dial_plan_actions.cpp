// webadmin/dial_plan_actions.cpp -- the dial-plan form actions (see the
// header).
#include "webadmin/dial_plan_actions.h"

#include "accounts/http_session.h"
#include "accounts/validators.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "web/http_request.h"
#include "webadmin/dial_plan_csv.h"
#include "webadmin/dial_plan_pages.h"
#include "webadmin/dial_plan_trunks.h"
#include "webadmin/form_dispatch.h"

namespace {

void web_log(int level, const char* text)
{
    if (log_enabled(5, level))
        log_message(5, level, text, str::null);
}

bool valid_plan_name(const str& name)
{
    // Expects a name whose ends are already trimmed, as both callers do; blanks inside it are
    // judged by is_valid_name_char like other characters.
    if (name.empty())
        return false;
    for (int i = 0; i < name.length(); i++)
        if (!is_valid_name_char((char)name.at(i)))
            return false;
    return true;
}

// The plan exists and its `domain` is the domain (not empty).
bool plan_of_domain(int plan, const str& domain_id)
{
    // The tests run from cheap to dependent: the id must be positive and the row present before
    // its cell is read. An empty domain is refused because it would equal the empty domain cell of
    // a plan that has none.
    return plan > 0 && dial_plan.has_row(plan) && !domain_id.empty() &&
           dial_plan.get(plan, column::domain) == domain_id;
}

// The trunk value a row may store: a mark, a trunk the domain may use, or
// the value the entry holds already (the editor offers it back).
bool trunk_value_allowed(const str& trunk, int entry, const str& domain_id)
{
    if (is_dial_plan_trunk_mark(trunk))
        return true;
    // Entry 0 is a row still to be created, so it has no stored value to fall back on. For an
    // existing entry this keeps a trunk the domain can no longer choose, as long as it is
    // unchanged.
    if (entry > 0 && dial_plan_entry.get(entry, column::trunk) == trunk)
        return true;
    return trunk.is_number() && dial_plan_may_use_trunk(trunk.to_int(), domain_id);
}

// Each editor row arrives as fields sharing a number: dpz3 is the entry id, dpa3 the preference,
// dpb3 the trunk, dpc3 the pattern and dpd3 the replacement. Entry id 0 asks for a new entry.
void save_entry_rows(const std::map<str, str>& fields, const str& plan_id, const str& domain_id)
{
    for (int n = 0;; n++) {
        str number(n, 0);
        // The hidden dpz field is present in every row the editor builds, so the first missing
        // number ends the table. A gap in the numbering would leave the later rows unread.
        auto z = fields.find("dpz" + number);
        if (z == fields.end())
            break;
        int entry = z->second.to_int();
        str preference = form_field(fields, "dpa" + number);
        str trunk = form_field(fields, "dpb" + number);
        str pattern = form_field(fields, "dpc" + number);
        str replacement = form_field(fields, "dpd" + number);
        // Browsers send a check box only when it is ticked, so presence decides and the value is
        // ignored. If both are present, dpe wins and "c" is stored.
        str cmc = fields.count("dpe" + number) != 0 ? str("c") : fields.count("dpf" + number) != 0 ? str("p") : str();
        // An entry id from the form must belong to the plan being saved, otherwise a posted id
        // could change another plan's entry. An empty trunk skips the trunk test, because it leads
        // to deletion or to nothing below.
        if ((entry != 0 && dial_plan_entry.get(entry, column::id) != plan_id) || entry < 0 ||
            (!trunk.empty() && !trunk_value_allowed(trunk, entry, domain_id))) {
            web_log(2, "Received inconsistent input for dial plan, not writing it");
            continue;
        }
        // Clearing any of the three cells is how a row is deleted: entry 42 with an empty pattern
        // is removed. The untouched new row has preference 100 but no trunk and pattern, so with
        // id 0 it is just passed over.
        if (trunk.empty() || preference.empty() || pattern.empty()) {
            if (entry != 0)
                delete_dial_plan_entry(entry);
            continue;
        }
        // Failure means that no row id was left for a new entry. The rows after this one are then
        // not saved, while those before it stay written.
        if (!write_dial_plan_entry(entry, plan_id, preference, trunk, cmc, pattern, replacement))
            return;
    }
}

}   // namespace

void add_dial_plan(http_session& session, const str& name_posted)
{
    // Both error marks of an earlier attempt are cleared first, so that the page reports only this
    // one.
    session.variables.erase("dom_exists");
    session.variables.erase("dom_name");
    str name = name_posted.trim(" \t\r\n");
    if (!valid_plan_name(name)) {
        session.variables["dom_name"] = "true";
        session.variables["name"] = name;
        return;
    }
    str domain_id = session.variable("domain");
    // Names need to be unique only within the domain; another domain may have a plan of the same
    // name.
    if (dial_plan.find_row_2(column::domain, domain_id, column::name, name) != 0) {
        session.variables["dom_exists"] = "true";
        session.variables["name"] = name;
        return;
    }
    int plan = dial_plan.new_row(false);
    if (plan <= 0)
        return;
    // The last two arguments are true only on the final cell, so the row is stored once, when
    // domain and name are both in place.
    dial_plan.set(plan, column::domain, domain_id, false, false);
    dial_plan.set(plan, column::name, name, true, true);
    // The name is kept in the session only after a refusal, where the form can show it again.
    session.variables.erase("name");
}

void save_dial_plan_form(http_session& session, const std::map<str, str>& fields, bool system_admin)
{
    str domain_id = session.variable("domain");
    int plan = form_field(fields, "dialplan").to_int();
    str plan_id = session.variable("dialplan");
    // Two plans are checked because two are written: the name and the global setting go to the
    // plan of the posted field, the entries to the session's plan. An empty session plan is
    // accepted, and then only the first part is saved.
    if (!plan_of_domain(plan, domain_id) || (!plan_id.empty() && !plan_of_domain(plan_id.to_int(), domain_id))) {
        web_log(2, "Could not save dial plan because it affects another domain");
        return;
    }
    // A new name obeys the rules of a created one: the link lists insert it
    // into their templates as it is.
    str name = form_field(fields, "name").trim(" \t\r\n");
    // A name that fails the rules leaves the old one in place without stopping the rest of the
    // save.
    if (valid_plan_name(name))
        dial_plan.set(plan, column::name, name, true, true);
    str global = form_field(fields, "global");
    // A global value posted by anyone but the system administrator is ignored, and an empty one
    // leaves the stored setting as it is.
    if (!global.empty() && system_admin)
        dial_plan.set(plan, column::global, global, true, true);
    if (plan_id.empty())
        return;
    // Any CSV text takes precedence over the table: the dpz rows posted with it are not read.
    str csv = form_field(fields, "csv");
    if (csv.empty())
        save_entry_rows(fields, plan_id, domain_id);
    else
        import_dial_plan_csv(plan_id, domain_id, csv);
}

void load_dial_plan_form(http_session& session, const str& var)
{
    int plan = session.number(var);
    // Both values are overwritten in either case, so those of a plan loaded earlier cannot remain
    // on the page.
    bool visible = dial_plan_visible(session.level, session.variable("domain"), plan);
    session.variables["name"] = visible ? dial_plan.get(plan, column::name) : str();
    session.variables["global"] = visible ? dial_plan.get(plan, column::global) : str();
}

bool add_dial_plan_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    add_dial_plan(*request.session, form_field(fields, "name"));
    return false;
}

bool save_dial_plan_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    save_dial_plan_form(*request.session, fields, request.session->level == level_system_admin);
    return false;
}

bool edit_dial_plan_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain)
{
    str posted = form_field(fields, action);
    // A plan that may not be seen leaves the earlier choice in the session untouched.
    if (dial_plan_visible(request.session->level, current_domain, posted.to_int()))
        request.session->variables["dialplan"] = posted;
    return false;
}

bool delete_dial_plan_action(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain)
{
    int plan = form_field(fields, action).to_int();
    if (!plan_of_domain(plan, current_domain))
        return false;
    delete_dial_plan(plan);
    // The session must not keep the id of a deleted plan, since save_dial_plan_form refuses to
    // save while the session's plan has no row.
    if (request.session->number("dialplan") == plan)
        request.session->variables.erase("dialplan");
    return false;
}

bool delete_dial_plan_entry_action(http_request&, const str& action, const std::map<str, str>& fields,
                                   const str& current_domain)
{
    int entry = form_field(fields, action).to_int();
    if (entry <= 0 || !dial_plan_entry.has_row(entry))
        return false;
    // An entry has no domain of its own; its id column names the plan, and that plan's domain
    // decides.
    if (!plan_of_domain(dial_plan_entry.get(entry, column::id).to_int(), current_domain)) {
        web_log(5, "Wrong domain: Trying to delete the dialplan entry");
        return false;
    }
    delete_dial_plan_entry(entry);
    return false;
}
