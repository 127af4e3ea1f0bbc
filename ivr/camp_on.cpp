// ivr/camp_on.cpp -- the camp-on offer test and the automatic callbacks (see
// the header).
#include "ivr/camp_on.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/destination_uri.h"
#include "accounts/extension_fields.h"
#include "accounts/number_forms.h"
#include "calls/caller_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "runtime/lock_check.h"

// Seconds the callback call rings the requester.
static const int camp_call_seconds = 30;

// The tests run from strongest to weakest: the switch, a usable caller number, the address book, a
// known cell phone, and last whether the caller is an extension. The first that decides ends the
// search, so a blacklisted number is refused even when it is a user's cell phone.
bool camp_on_allowed(int call_object, int leg, int domain_id, int account_id)
{
    expect_ctrl_run_mutex();
    str enabled = domains.get(domain_id, column::camp_enabled);
    // An empty domain value falls back to the global setting. Only the exact word "false" switches
    // the offer off.
    if (enabled.empty())
        enabled = get_setting(setting_camp_enabled);
    if (enabled == "false")
        return false;
    name_addr from(cobjs.get(call_object, column::from));
    str number = to_global_number_for_domain(domain_id, from.uri().user());
    if (number.empty())
        return false;
    // Domain 0 is enough here, because the lookup takes the domain from the account when one is
    // given.
    str type = lookup_adrbook_type(account_id, number, 0);
    if (type == "black") {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Caller %s is on the black list, not allowing camp on", number),
                        str::null);
        return false;
    }
    if (type == "white") {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Caller %s is on the white list, allowing camp on", number), str::null);
        return true;
    }
    if (find_user_by_cell(domain_id, number) != 0) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Caller %s is known cell phone, allowing camp on", number), str::null);
        return true;
    }
    // A caller without any entry is accepted only when the leg belongs to an extension; an unknown
    // outside number is refused.
    return legs.get(leg, column::ext).to_int() != 0;
}

// The first request in row order whose column names the account; 0 when none.
static int first_request(const str& column_name, int account_id)
{
    std::vector<int> rows = autocallback.select_rows(column_name, str(account_id, 0), 1, 0, false);
    return rows.empty() ? 0 : rows[0];
}

// Looks first for a request waiting for this account, then for one the account made itself. Only
// the first row of each search is considered. When the requester of the first is busy, control
// falls through to the second search; the return after firing keeps it to one callback per run.
void run_auto_callbacks(int account_id)
{
    expect_ctrl_run_mutex();
    int row = first_request(column::tuser, account_id);
    // An outside requester (empty `fuser`) has no legs of its own to count:
    // counting account 0 would count every outside leg.
    if (row != 0) {
        int requester = autocallback.get(row, column::fuser).to_int();
        if (requester == 0 || count_account_legs(requester) == 0) {
            fire_auto_callback(row);
            return;
        }
    }
    row = first_request(column::fuser, account_id);
    // Here the roles are swapped: the account that became free is the requester, so it is the
    // requested extension that must have no legs. Requests marked active are passed over.
    if (row != 0 && autocallback.get(row, column::active) != "true" &&
        count_account_legs(autocallback.get(row, column::tuser).to_int()) == 0)
        fire_auto_callback(row);
}

// The extension's callback: the request stays while the requester is in
// do-not-disturb for the extension or cannot be reached.
static void fire_extension_callback(int row, int requester, int target)
{
    if (extension_is_dnd(requester, target))
        return;
    if (find_subscriptions(redirect_target_account(requester), str()).empty())
        return;
    // The requests go before the call is created, so that events of the new call cannot fire them
    // again. With requester 12 and target 40, rows for 12 to 40 and for 40 to 12 are both removed,
    // since one call serves both directions.
    autocallback.delete_row(row);
    autocallback.delete_rows_2(column::tuser, str(requester, 0), column::fuser, str(target, 0));
    autocallback.delete_rows_2(column::tuser, str(target, 0), column::fuser, str(requester, 0));
    int call_object = create_caller_call(target, get_account_name_addr(requester, str()),
                                         get_account_name_addr(target, str()));
    start_caller_camp(call_object, get_account_name(requester), true, camp_call_seconds);
}

void fire_auto_callback(int row)
{
    expect_ctrl_run_mutex();
    int requester = autocallback.get(row, column::fuser).to_int();
    int target = autocallback.get(row, column::tuser).to_int();
    // A requester of 0 marks an outside caller, who is known only by the stored number. Such a
    // request has no do-not-disturb or registration to check and is carried out at once.
    if (requester != 0) {
        fire_extension_callback(row, requester, target);
        return;
    }
    // The number has to be read before the row is deleted, as it is used for both the destination
    // and the camp.
    str number = autocallback.get(row, column::number);
    str destination = str::format("<%s>", make_destination_uri(number, get_account_domain(target)));
    autocallback.delete_row(row);
    int call_object = create_caller_call(target, destination, get_account_name_addr(target, str()));
    start_caller_camp(call_object, number, true, camp_call_seconds);
}

auto_callback_hooks auto_callback_entries()
{
    return auto_callback_hooks{run_auto_callbacks};
}
