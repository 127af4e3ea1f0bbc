// webadmin/bulk_actions.cpp -- the bulk tail's handlers (see the header).
#include "webadmin/bulk_actions.h"

#include <cstring>
#include <vector>

#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "trunkcalls/trunk_removal.h"
#include "web/http_request.h"
#include "webadmin/account_list_actions.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/selected_rows.h"

namespace {

// Each handler pairs one operation with one of three runners, which work out from the session
// whose rows may be touched. Account operations receive the form fields together with an
// alias_scope, while trunk operations receive a list of ids that has already been filtered. The
// acc_action handler picks its operation and runner from a table instead. Every path returns
// false.
typedef void (*alias_operation)(const std::map<str, str>& fields, const alias_scope& scope);
// Carries no scope, so the ids must be limited to permitted trunks before the call.
typedef void (*trunk_operation)(const std::vector<int>& trunk_ids);

// The account actions: the current domain's aliases, any at level 0.
alias_scope account_scope(const http_request& request, const str& current_domain)
{
    alias_scope scope;
    scope.domain = current_domain;
    // The domain is filled in at every level; this flag is what lifts the limit for a system
    // administrator.
    scope.any_domain = request.session->level == level_system_admin;
    return scope;
}

// The ungated clearing: the current domain's aliases; a user or console
// login only its own account's.
alias_scope own_scope(const http_request& request, const str& current_domain)
{
    alias_scope scope;
    scope.domain = current_domain;
    // any_domain is not set here, so even a system administrator clears only within the current
    // domain, unlike in account_scope.
    int level = request.session->level;
    // The test names the two administrator levels, so any other level, including one added later,
    // is narrowed to its own account.
    if (level != level_system_admin && level != level_domain_admin) {
        scope.own_account = request.session->number("name");
        if (scope.own_account == 0)
            scope.own_account = -1;     // no own account: nothing matches
    }
    return scope;
}

// For operations that may reach every ticked account in the scope. The form fields are passed on
// unfiltered, so applying the scope is left to the operation.
bool run_on_accounts(http_request& request, const std::map<str, str>& fields, const str& current_domain,
                     alias_operation operation)
{
    operation(fields, account_scope(request, current_domain));
    return false;
}

// Same call as run_on_accounts but with the narrower scope. Choosing between the two runners
// decides whether a user login is held to its own account.
bool run_on_own(http_request& request, const std::map<str, str>& fields, const str& current_domain,
                alias_operation operation)
{
    operation(fields, own_scope(request, current_domain));
    return false;
}

// The ticked trunks of the current domain (any at level 0).
bool run_on_trunks(http_request& request, const std::map<str, str>& fields, const str& current_domain,
                   trunk_operation operation)
{
    bool any_domain = request.session->level == level_system_admin;
    std::vector<int> ids;
    // Below system administrator, has_row is tested before the domain is read, so ids without a
    // row drop out. With current domain 3 and ticked trunks 10 in domain 3 and 11 in domain 4,
    // only 10 is passed on. A system administrator's ids pass without a look at the row.
    for (int trunk_id : selected_row_ids(fields))
        if (any_domain || (trunks.has_row(trunk_id) && trunks.get(trunk_id, column::domain) == current_domain))
            ids.push_back(trunk_id);
    // Called even when no id is left, so the operation has to accept an empty list.
    operation(ids);
    return false;
}

// Ties one acc_action value to its operation and to the runner that sets its scope.
struct acc_action_word {
    const char* value;
    alias_operation operation;
    // True sends the word through run_on_own, false through run_on_accounts.
    bool own_scope;
};

// A new word needs only a new row here. Where a word has a handler of its own below, its flag has
// to agree with the runner that handler uses, or the same operation would reach different accounts
// depending on the control used. reset_dnd is started only from this table.
const acc_action_word acc_action_words[] = {
    {"reboot_selected", reboot_selected_accounts, false},
    {"remove_cellphone", remove_selected_cellphones, true},
    {"remove_email", remove_selected_emails, true},
    {"remove_mac", remove_selected_macs, true},
    {"clear_reg", clear_selected_registrations, true},
    {"reset_dnd", reset_selected_dnd, true},
};

}

// Uses the account scope, like the reboot, disable and enable handlers after it.
bool delete_selected_action(http_request& request, const str&, const std::map<str, str>& fields,
                            const str& current_domain)
{
    return run_on_accounts(request, fields, current_domain, delete_selected_accounts);
}

bool reboot_selected_action(http_request& request, const str&, const std::map<str, str>& fields,
                            const str& current_domain)
{
    return run_on_accounts(request, fields, current_domain, reboot_selected_accounts);
}

bool disable_selected_action(http_request& request, const str&, const std::map<str, str>& fields,
                             const str& current_domain)
{
    return run_on_accounts(request, fields, current_domain, disable_selected_accounts);
}

bool enable_selected_action(http_request& request, const str&, const std::map<str, str>& fields,
                            const str& current_domain)
{
    return run_on_accounts(request, fields, current_domain, enable_selected_accounts);
}

// The three trunk handlers differ only in the operation; run_on_trunks does the domain check for
// all of them.
bool delete_trunks_action(http_request& request, const str&, const std::map<str, str>& fields,
                          const str& current_domain)
{
    return run_on_trunks(request, fields, current_domain, delete_selected_trunks);
}

bool disable_trunks_action(http_request& request, const str&, const std::map<str, str>& fields,
                           const str& current_domain)
{
    return run_on_trunks(request, fields, current_domain, disable_selected_trunks);
}

bool enable_trunks_action(http_request& request, const str&, const std::map<str, str>& fields,
                          const str& current_domain)
{
    return run_on_trunks(request, fields, current_domain, enable_selected_trunks);
}

// This handler and the three field removals after it use the own scope, so a user login can clear
// only its own account's data.
bool clear_reg_action(http_request& request, const str&, const std::map<str, str>& fields,
                      const str& current_domain)
{
    return run_on_own(request, fields, current_domain, clear_selected_registrations);
}

bool remove_cellphone_action(http_request& request, const str&, const std::map<str, str>& fields,
                             const str& current_domain)
{
    return run_on_own(request, fields, current_domain, remove_selected_cellphones);
}

bool remove_email_action(http_request& request, const str&, const std::map<str, str>& fields,
                         const str& current_domain)
{
    return run_on_own(request, fields, current_domain, remove_selected_emails);
}

bool remove_mac_action(http_request& request, const str&, const std::map<str, str>& fields,
                       const str& current_domain)
{
    return run_on_own(request, fields, current_domain, remove_selected_macs);
}

// The action's name only leads here; the work to do is named by the value of the acc_action field.
bool acc_action_action(http_request& request, const str&, const std::map<str, str>& fields,
                       const str& current_domain)
{
    str value = form_field(fields, "acc_action");
    for (const acc_action_word& word : acc_action_words) {
        // Values must match a table word in full. The first match returns, so at most one
        // operation runs per request.
        if (value != word.value)
            continue;
        if (word.own_scope)
            return run_on_own(request, fields, current_domain, word.operation);
        return run_on_accounts(request, fields, current_domain, word.operation);
    }
    return false;
}
