// webadmin/trunk_actions.cpp -- the trunk pages' form actions (see the header).
#include "webadmin/trunk_actions.h"

#include "accounts/http_session.h"
#include "accounts/rates.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "trunkcalls/trunk_removal.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/trunk_form.h"
#include "webadmin/trunk_text.h"

namespace {

// Carries out the form actions of the trunk pages. The handlers take a trunk id from a posted
// field, turn it into a number and, before deleting, registering or replacing rates, compare the
// trunk's domain with the current one through in_domain; saving the edit or text form is left to
// the units that parse it. Each handler returns false whether or not it did anything, so the page
// is served afterwards, and results reach that page through the session variables.
bool in_domain(int trunk_id, const str& current_domain)
{
    return trunk_id > 0 && trunks.has_row(trunk_id) && trunks.get(trunk_id, column::domain) == current_domain;
}

}  // namespace

bool add_trunk_action(http_request& request, const str&, const std::map<str, str>& fields,
                      const str& current_domain)
{
    str trunk_field = form_field(fields, "trunk");
    // trunk_field goes in as the posted id and may come back changed: for a new trunk the save
    // writes the new id into it, which the test below relies on.
    save_trunk_form(*request.session, fields, trunk_field);
    // The form that follows shows the saved trunk, never another domain's;
    // a refused new trunk leaves it empty, to be saved again.
    if (!trunk_field.empty())
        emit_trunk_form(*request.session, in_domain(trunk_field.to_int(), current_domain) ? trunk_field : str());
    else
        request.session->variables.erase("trunk");
    return false;
}

bool save_trunk_text_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    if (!trunk_dom_admin_allowed(request))
        return false;
    save_trunk_text(*request.session, fields);
    return false;
}

bool delete_trunk_action(http_request& request, const str&, const std::map<str, str>& fields,
                         const str& current_domain)
{
    str trunk_text = form_field(fields, "trunk");
    if (trunk_text.empty() || !trunk_dom_admin_allowed(request))
        return false;
    // Text that is no positive number fails in_domain, so it ends in the log line below and
    // deletes nothing.
    int trunk_id = trunk_text.to_int();
    if (!in_domain(trunk_id, current_domain)) {
        log_at(5, 1, "Did not delete trunk because domain is not the same");
        return false;
    }
    delete_trunk(trunk_id);
    // The session would otherwise go on naming the deleted trunk for the page served next.
    request.session->variables.erase("trunk");
    return false;
}

// The action's own name is also the field that holds the trunk id, so one link carries both.
bool trunk_delete_link_action(http_request& request, const str& action, const std::map<str, str>& fields,
                              const str& current_domain)
{
    int trunk_id = form_field(fields, action).to_int();
    if (trunk_dom_admin_allowed(request) && in_domain(trunk_id, current_domain))
        delete_trunk(trunk_id);
    return false;
}

// Takes the id from the field named like the action, as the delete link does, and only asks for
// the registration; its outcome is not awaited or shown here.
bool trunk_register_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain)
{
    int trunk_id = form_field(fields, action).to_int();
    if (!trunk_dom_admin_allowed(request) || !in_domain(trunk_id, current_domain))
        return false;
    log_at(5, 2, "Web interface triggered reregistration of trunk %d", trunk_id);
    sns_reregister_trunk(str(trunk_id, 0));
    return false;
}

bool set_rates_action(http_request& request, const str&, const std::map<str, str>& fields,
                      const str& current_domain)
{
    int trunk_id = form_field(fields, "trunk").to_int();
    // Tested apart from in_domain, because a system administrator skips that check below and could
    // otherwise name a trunk that does not exist.
    if (trunk_id <= 0 || !trunks.has_row(trunk_id))
        return false;
    if (!is_system_admin_request(request) && !in_domain(trunk_id, current_domain))
        return false;
    // The old rates go first, so the posted text replaces the list instead of adding to it. An
    // empty or missing "rates" field still deletes them.
    delete_trunk_rates(trunk_id);
    import_rates_csv(trunk_id, form_field(fields, "rates"));
    return false;
}
