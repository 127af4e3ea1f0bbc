// webadmin/form_dispatch.cpp -- the form action table and its walk (see the
// header).
#include "webadmin/form_dispatch.h"

#include <cstring>

#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "web/form_origin.h"
#include "web/http_sessions.h"
#include "web/web_hooks.h"
#include "webadmin/account_actions.h"
#include "webadmin/access_list_actions.h"
#include "webadmin/account_edit.h"
#include "webadmin/adrbook_actions.h"
#include "webadmin/adrbook_list_actions.h"
#include "webadmin/bulk_actions.h"
#include "webadmin/button_actions.h"
#include "webadmin/call_actions.h"
#include "webadmin/certificate_actions.h"
#include "webadmin/conference_actions.h"
#include "webadmin/dial_plan_actions.h"
#include "webadmin/domain_actions.h"
#include "webadmin/file_actions.h"
#include "webadmin/maintenance_actions.h"
#include "webadmin/moh_actions.h"
#include "webadmin/system_settings_form.h"
#include "webadmin/trunk_actions.h"

// While set, this is called by run_handler just before a handler, with the action's name and the
// form fields. It does not replace the handler, which runs afterwards.
void (*form_action_test_seam)(const str& action, const std::map<str, str>& fields) = nullptr;

namespace {

// How an action is recognised in the form: action_test also accepts the name with ".x" added, as
// an image button sends it, while field_test wants a non-empty field of exactly that name.
enum presence_test { action_test, field_test };

// Who may run an action. With ungated the dispatch checks nothing about the level, so a handler
// listed that way has to make its own test, as templates_action does.
enum permission_class {
    ungated,
    system_admin,
    account_admin,
    dialplan_admin,
    trunk_admin,
    administrators,     // levels 0 and 1
};

// True when the action answered the request itself (no bulk tail, no page).
typedef bool (*form_handler)(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain);

// The name is both the field looked for and the action text given to the handler. That lets one
// handler serve several names, as host_command_action and dump_action do, and lets link actions
// read their value from the field of that name.
struct form_action {
    const char* name;
    presence_test test;
    permission_class permission;
    form_handler handler;
};

// The chain: the first present and permitted action runs, no other.
const form_action chain_actions[] = {
    {"save", action_test, system_admin, system_settings_action},
    {"adddomain", action_test, system_admin, domain_action_add},
    {"savetar", action_test, system_admin, restore_tar_action},
    {"savepnp", action_test, system_admin, save_pnp_action},
    {"importcert", action_test, system_admin, import_certificate_action},
    {"loadcore", action_test, system_admin, load_core_action},
    {"savemoh", action_test, system_admin, save_moh_action},
    {"deletemoh", action_test, system_admin, delete_moh_action},
    {"newmoh", action_test, system_admin, new_moh_action},
    {"editmoh", field_test, system_admin, edit_moh_action},
    {"restart", action_test, system_admin, host_command_action},
    {"shutdown", action_test, system_admin, host_command_action},
    {"pbxstop", action_test, system_admin, host_command_action},
    {"pbxrestart", action_test, system_admin, host_command_action},
    {"upgradepbx", action_test, system_admin, host_command_action},
    {"restartsysservice", action_test, system_admin, host_command_action},
    {"restore", action_test, system_admin, restore_default_action},
    {"upload", action_test, system_admin, upload_action},
    {"dump", action_test, system_admin, dump_action},
    {"quickdump", action_test, system_admin, dump_action},
    {"templates", action_test, ungated, templates_action},
    {"translation", action_test, ungated, translation_action},
    {"editdomainname", action_test, system_admin, domain_action_edit_names},
    {"getconfig", action_test, system_admin, fetch_config_action},
    {"adddialplan", action_test, dialplan_admin, add_dial_plan_action},
    {"addtrunk", action_test, trunk_admin, add_trunk_action},
    {"setrates", action_test, trunk_admin, set_rates_action},
    {"addbutton", action_test, ungated, add_button_profile_action},
    {"addconf", action_test, ungated, add_conference_action},
    {"searchadrbook", action_test, ungated, search_adrbook_action},
    {"addadrbook", action_test, ungated, add_adrbook_action},
    {"loadadrbook", action_test, ungated, load_adrbook_action},
    {"deletetrunk", action_test, administrators, delete_trunk_action},
    {"deletewav", action_test, ungated, delete_wav_action},
    {"deletecert", action_test, system_admin, delete_certificate_action},
    {"editaccount", action_test, ungated, edit_account_action},
    {"editfiles", action_test, ungated, edit_files_action},
    {"addacc", action_test, ungated, add_accounts_action},
    {"editdomain", action_test, administrators, domain_action_edit_settings},
    {"savedial", action_test, administrators, save_dial_plan_action},
    {"savetrunk", action_test, administrators, save_trunk_text_action},
    {"savebutton", action_test, ungated, save_button_profile_action},
    {"editbutton", action_test, ungated, choose_button_profile_action},
    {"addreg", action_test, ungated, add_registration_action},
    {"sendim", action_test, ungated, send_im_action},
    {"clearlog", field_test, system_admin, clear_log_action},
    {"clearreg", field_test, ungated, clear_registrations_action},
    {"welcome", field_test, ungated, welcome_action},
    {"checksync", field_test, ungated, check_sync_action},
    {"trunkdel", field_test, administrators, trunk_delete_link_action},
    {"trunkreg", field_test, administrators, trunk_register_action},
    {"adrbookdel", field_test, ungated, delete_adrbook_action},
    {"domaindel", field_test, system_admin, domain_action_delete_name},
    {"gotodomain", field_test, system_admin, domain_action_switch},
    {"domainedit", field_test, system_admin, domain_action_choose},
    {"dialplanedit", field_test, dialplan_admin, edit_dial_plan_action},
    {"dialplandel", field_test, dialplan_admin, delete_dial_plan_action},
    {"dialentrydel", field_test, dialplan_admin, delete_dial_plan_entry_action},
    {"bd", field_test, ungated, delete_button_profile_action},
    {"send_cdr", field_test, administrators, domain_action_send_cdr},
    {"sq", field_test, ungated, show_queue_action},
    {"addaccess", field_test, system_admin, add_access_action},
    {"da", field_test, system_admin, delete_access_action},
    {"bc", field_test, ungated, copy_button_profile_action},
    {"msgdel", field_test, ungated, delete_message_action},
    {"delete_conf", field_test, ungated, delete_conference_action},
    {"sched_conf", field_test, ungated, conference_calendar_action},
    {"load_conf", field_test, ungated, conference_recording_action},
    {"delete_call", field_test, administrators, delete_call_action},
};

// The bulk tail: each present and permitted one runs, in this order.
const form_action bulk_actions[] = {
    {"delete_selected", action_test, account_admin, delete_selected_action},
    {"reboot_selected", action_test, account_admin, reboot_selected_action},
    {"disable_selected", action_test, account_admin, disable_selected_action},
    {"enable_selected", action_test, account_admin, enable_selected_action},
    {"delete_trunks", action_test, trunk_admin, delete_trunks_action},
    {"disable_trunks", action_test, trunk_admin, disable_trunks_action},
    {"enable_trunks", action_test, trunk_admin, enable_trunks_action},
    {"delete_address", action_test, ungated, delete_address_action},
    {"white_list", action_test, ungated, white_list_action},
    {"black_list", action_test, ungated, black_list_action},
    {"clear_reg", action_test, ungated, clear_reg_action},
    {"remove_cellphone", action_test, ungated, remove_cellphone_action},
    {"remove_email", action_test, ungated, remove_email_action},
    {"remove_mac", action_test, ungated, remove_mac_action},
    {"acc_action", field_test, account_admin, acc_action_action},
};

// A smaller level means more rights, and a request without a session gets level_none. That value
// has to lie above level_domain_admin, because the administrators class is tested with <=.
int request_level(const http_request& request)
{
    return request.session == nullptr ? level_none : request.session->level;
}

// The system administrator passes whatever the setting says. A domain administrator is shut out
// only by the exact text "false"; an empty setting or another text lets it through.
bool domain_admin_class_allowed(const http_request& request, int setting)
{
    int level = request_level(request);
    return level == level_system_admin || (level == level_domain_admin && get_setting(setting) != "false");
}

bool permitted(const http_request& request, permission_class permission)
{
    switch (permission) {
    case ungated:
        return true;
    case system_admin:
        return is_system_admin_request(request);
    case account_admin:
        return ac_dom_admin_allowed(request);
    case dialplan_admin:
        return dp_dom_admin_allowed(request);
    case trunk_admin:
        return trunk_dom_admin_allowed(request);
    case administrators:
        return request_level(request) <= level_domain_admin;
    }
    // A class not handled in the switch is refused, so a new permission_class value stays closed
    // until it gets a case.
    return false;
}

bool present(const std::map<str, str>& fields, const form_action& action)
{
    return action.test == action_test ? form_action_present(fields, action.name)
                                      : form_field_present(fields, action.name);
}

bool run_handler(const form_action& action, http_request& request, const std::map<str, str>& fields,
                 const str& current_domain)
{
    // The hook sits here because chain and bulk actions both pass through this function.
    if (form_action_test_seam)
        form_action_test_seam(action.name, fields);
    return action.handler(request, action.name, fields, current_domain);
}

// The actions that only choose what the session shows: a cross-site link
// that runs them changes nothing.
bool action_changes_state(const form_action& action)
{
    // An action missing from this list counts as changing, so a new table entry gets the stricter
    // origin rule by default. Names are compared with strcmp, since both sides are plain character
    // pointers.
    static const char* const view_only[] = {"searchadrbook", "gotodomain", "sq"};
    for (const char* name : view_only)
        if (strcmp(action.name, name) == 0)
            return false;
    return true;
}

// A GET that carries a session cookie (a session's id or a remembered
// login): a link on any other site can make the browser send it (the cookie
// is SameSite=Lax), often without Origin or Referer. The one-shot requests of
// phones and scripts (post.htm with its credentials) carry no cookie.
bool is_cookie_session_get(const http_request& request)
{
    const str& head = request.request_head;
    // The method is the first word of the request head: "GET /a HTTP/1.1" gives "GET".
    if (head.field(0, ' ') != "GET")
        return false;
    // Takes the session parameter out of the cookie list, so "a=1; session=abc" gives "abc" and
    // the answer is true. Other cookies alone, or an empty session value, do not count.
    return !head.header_value("Cookie", ':', " \t").get_param("session", ';').empty();
}

// Whether the action may run: a changing action from a cookie session's GET
// only when an Origin or Referer names this host; one line for a refusal.
bool action_origin_allowed(const http_request& request, const form_action& action, bool& logged)
{
    // Other methods pass at this point; for them the check by form_origin_allowed in process_form
    // is the one that applies.
    if (!action_changes_state(action) || !is_cookie_session_get(request))
        return true;
    const str& head = request.request_head;
    // Presence is enough only because process_form has called form_origin_allowed before
    // run_actions. Running actions without that call would accept a foreign Origin here.
    if (!head.header_value("Origin", ':', " \t").empty() || !head.header_value("Referer", ':', " \t").empty())
        return true;    // form_origin_allowed compared them with the host already
    if (!logged && log_enabled(5, 3))
        log_message(5, 3, str::format("Form action %s from %s refused: a GET without Origin or Referer",
                                      action.name, request.peer_text()), str::null);
    // The flag belongs to run_actions and is shared by the chain and the bulk tail, so a request
    // with several refused actions writes one line at most.
    logged = true;
    return false;
}

// The chain action, then the bulk tail; true when an action answered.
bool run_actions(http_request& request, const std::map<str, str>& fields)
{
    // Read once before any action runs. A chain action that switches the session's domain
    // therefore does not change the domain the bulk tail works on in the same request. The session
    // is used unchecked, as process_form has tested it for null.
    str current_domain = request.session->variable("domain");
    bool logged = false;
    for (const form_action& action : chain_actions) {
        // An action that is present but not permitted is passed over and the search goes on. If a
        // domain administrator posts both "save" and "editdomain", the first is skipped and the
        // second runs.
        if (!present(fields, action) || !permitted(request, action.permission))
            continue;
        // A true result means the request is already answered, so the bulk tail must not run and
        // no page may be served after it.
        if (action_origin_allowed(request, action, logged) && run_handler(action, request, fields, current_domain))
            return true;
        // The first present and permitted action ends the chain even when its origin was refused,
        // so no later entry takes its place. The order of chain_actions thus decides between
        // actions posted together.
        break;
    }
    // Unlike in the chain, a match does not stop the loop, and the handlers' results are ignored:
    // the page is served after bulk actions whatever they return.
    for (const form_action& action : bulk_actions)
        if (present(fields, action) && permitted(request, action.permission) &&
            action_origin_allowed(request, action, logged))
            run_handler(action, request, fields, current_domain);
    return false;
}

}

// An absent field and an empty one look the same to the caller; code that must tell them apart has
// to search the map itself, as domain_action_edit_names does.
str form_field(const std::map<str, str>& fields, const str& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? str() : it->second;
}

// A field posted with an empty value counts as absent, so "domaindel=" starts no action.
bool form_field_present(const std::map<str, str>& fields, const str& name)
{
    auto it = fields.find(name);
    return it != fields.end() && !it->second.empty();
}

// A click on an image button is sent as coordinates, name.x and name.y, often without the plain
// name. A field "save.x" holding "14" therefore triggers "save", and so does "0", which is not
// empty.
bool form_action_present(const std::map<str, str>& fields, const str& name)
{
    return form_field_present(fields, name) || form_field_present(fields, name + ".x");
}

// The three functions from here on differ only in the setting that can withdraw the right from
// domain administrators, so accounts, dial plans and trunks can be closed to them separately.
bool ac_dom_admin_allowed(const http_request& request)
{
    return domain_admin_class_allowed(request, setting_ac_dom_admin);
}

bool dp_dom_admin_allowed(const http_request& request)
{
    return domain_admin_class_allowed(request, setting_dp_dom_admin);
}

bool trunk_dom_admin_allowed(const http_request& request)
{
    return domain_admin_class_allowed(request, setting_trunk_dom_admin);
}

// Actions run first and the page is served afterwards, so the page shows their outcome. Without a
// session, or with a refused origin, the actions are left out but the page is still served. When
// run_actions returns true a handler has answered already, and a second answer must not follow.
void process_form(http_request& request, const str& page, std::map<str, str>& fields)
{
    // The handlers read and write shared tables and rely on the caller holding this mutex, so it
    // is checked before anything else.
    expect_ctrl_run_mutex();
    if (request.session != nullptr && form_origin_allowed(request) && run_actions(request, fields))
        return;
    // A form that names no page leads to reg_index.htm.
    web_serve_file(request, page.empty() ? str("reg_index.htm") : page, str());
}
