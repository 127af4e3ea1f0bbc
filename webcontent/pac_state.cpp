// webcontent/pac_state.cpp -- the personal assistant console's state answers
// (see the header).
#include "webcontent/pac_state.h"

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "web/http_sessions.h"
#include "web/long_poll_waiters.h"
#include "webcontent/console_account_blocks.h"
#include "webcontent/console_watch.h"
#include "webcontent/pac_calls.h"

namespace {

// One <Me> or <Ex> element. The own element shows "0/0" and "0" for an
// empty message count and credit.
void build_pac_account_xml(str& out, const char* element, const str& domain_id, const std::vector<int>& queues,
                           const str& name, int account_id, bool own, bool display)
{
    // account_id is a row of `users`; its `id` column gives the row in `extensions`, which the
    // forwarding block needs as well.
    int row = users.get(account_id, column::id).to_int();
    str vm = extensions.get(row, column::vm_indicator);
    str credit = users.get(account_id, column::credit);
    if (own && vm.empty())
        vm = "0/0";
    if (own && credit.empty())
        credit = "0";
    // One subscription is enough to count as registered, written as 1 in <R>; <ParkOrbit> is a
    // constant 0.
    bool registered = !find_subscriptions(account_id, str()).empty();
    out += str::format("<%s><Account>%s</Account><F>%s</F><D>%s</D><DND>%s</DND><VM>%s</VM><Credit>%s</Credit>"
                       "<R>%d</R><ParkOrbit>%d</ParkOrbit>",
                       element, xml_escape(name), xml_escape(extensions.get(row, column::first_name)),
                       xml_escape(extensions.get(row, column::display_name)),
                       xml_escape(extensions.get(row, column::dnd)), xml_escape(vm), xml_escape(credit),
                       registered ? 1 : 0, 0);
    build_forward_xml(out, row);
    build_pac_calls_xml(out, domain_id, name, display);
    build_agent_queue_status_xml(out, domain_id, queues, name);
    out += str::format("</%s>", element);
}

}  // namespace

void build_user_portal_state_xml(str& out, int account_id, const str& domain_id, const str& token)
{
    out += list_envelope_open;
    if (account_id != 0) {
        // The setting and the queue list are read once here and shared by the own element and all
        // the watched ones.
        bool display = get_setting(setting_pac_call_info) == "true";
        std::vector<int> queues = domain_queue_accounts(domain_id);
        build_pac_account_xml(out, "Me", domain_id, queues, get_account_name(account_id), account_id, true, display);
        watched_account_map accounts;
        collect_watched_accounts(domain_id.to_int(), account_id, accounts, column::pacusers);
        // pacusers may also lead to queues and rooms or to no account at all (0); only extensions
        // get an <Ex>.
        for (const auto& entry : accounts)
            if (entry.second != 0 && users.get(entry.second, column::type) == "extensions")
                build_pac_account_xml(out, "Ex", domain_id, queues, entry.first, entry.second, false, display);
    }
    if (!token.empty())
        out += "<Token>" + xml_escape(token) + "</Token>";
    out += list_envelope_close;
}

bool ajax_user_portal_state(str& out, int account_id, const str& domain_id, const str& session_id, int wait_ms)
{
    http_session* session = find_http_session(session_id);
    if (session == nullptr)
        return false;
    // Filled only while empty, so later waits of the session reuse the set, and a change of
    // pacusers is not picked up here. The own account goes in too, which keeps the set from
    // staying empty when nothing else is watched.
    if (session->watched_accounts.empty()) {
        watched_account_map accounts;
        collect_watched_accounts(domain_id.to_int(), account_id, accounts, column::pacusers);
        session->watched_accounts.insert(account_id);
        for (const auto& entry : accounts)
            if (entry.second != 0)
                session->watched_accounts.insert(entry.second);
    }
    // The lock is let go during the wait, so the session pointer must not be used from here on;
    // the answer below needs only the id. When the wait fails, out stays untouched.
    if (!wait_for_state_change(wait_ms, domain_id.to_int(), session_id))
        return false;
    build_user_portal_state_xml(out, account_id, domain_id, session_id);
    return true;
}

void ajax_set_dnd(str& out, int account_id, const str&)
{
    // Account 0 changes nothing but gets the same answer. An empty or unknown value counts as off,
    // so the first switch gives "true".
    if (account_id != 0)
        set_extension_field(account_id, column::dnd, get_extension_field(account_id, column::dnd) == "true" ? "false"
                                                                                                           : "true");
    out += list_envelope_open;
    out += list_envelope_close;
}
