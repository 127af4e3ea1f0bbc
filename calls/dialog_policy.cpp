// calls/dialog_policy.cpp -- the dialog policy (see the header).
#include "calls/dialog_policy.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "sip/name_addr.h"

namespace {

// Answers the core's question about a new dialog with one of three replies: pass as a trunk call,
// challenge with an extension's password, or not found. answer_dialog_policy looks up the From
// address as an account, lets prefer_trunk_or_account settle a double match, and returns from the
// first branch that fits. Each path sends one reply, so the order of the tests decides the result.
const str loopback_trunk = "lo";
const str word_true = "true";

void answer_trunk_call(const str& call_id)
{
    sns_set_dialog_policy(true, true, call_id, str(), str(), str(), str(), str());
}

void answer_not_found(const str& call_id)
{
    sns_set_dialog_policy(false, false, call_id, str(), str(), str(), str(), str());
}

}  // namespace

void prefer_trunk_or_account(int& trunk_id, int& account_id)
{
    if (trunk_id == 0 || account_id == 0)
        return;
    // With trunk 3 and account 12, a filled `aadr` on row 3 leaves 3 and 0, an empty one 0 and 12.
    if (!trunks.get(trunk_id, column::aadr).empty())
        account_id = 0;
    else
        trunk_id = 0;
}

void challenge_extension(int account_id, const dialog_policy_event& event)
{
    name_addr from(event.from);
    // host() is lower case already: the realm does not depend on how the
    // phone happened to spell its domain.
    sns_set_dialog_policy(true, false, event.call_id, get_extension_field(account_id, column::auth_adr),
                          from.uri().host(), from.uri().user(), get_extension_field(account_id, column::password), str());
}

void answer_dialog_policy(const dialog_policy_event& event)
{
    // The record holds no secret: the caller's addresses and transport.
    if (log_enabled(3, 9))
        log_message(3, 9, str::format("Dialog policy asked: %s", event_record_text(event)), str::null);
    bool loopback = event.trunk == loopback_trunk;
    int trunk_id = loopback ? 0 : event.trunk.to_int();
    int account_id = 0, domain_id = 0;
    find_account_by_uri_text(event.from, account_id, domain_id);
    // This tests the trunk text and not trunk_id, because the loopback trunk has trunk_id 0 and
    // must still pass.
    if (account_id == 0) {
        if (!event.trunk.empty())
            answer_trunk_call(event.call_id);
        else
            answer_not_found(event.call_id);
        return;
    }
    if (loopback) {
        if (log_enabled(3, 7))
            log_message(3, 7, str("No authentication of user because call comes from loopback trunk"), str::null);
        answer_trunk_call(event.call_id);
        return;
    }
    prefer_trunk_or_account(trunk_id, account_id);
    // Both ids were set or only the account's, so exactly one is left here. A trunk that lost to
    // the account can no longer skip the challenge through its `redirect`.
    if (trunk_id != 0 && trunks.get(trunk_id, column::redirect) == word_true) {
        if (log_enabled(3, 7))
            log_message(3, 7, str("No authentication of user because call comes from trusted trunk"), str::null);
        answer_trunk_call(event.call_id);
        return;
    }
    if (account_id != 0 && is_extension_account(account_id)) {
        challenge_extension(account_id, event);
        return;
    }
    // Reached by a known caller whose trunk won without `redirect` being "true", or whose account
    // is not an extension.
    answer_not_found(event.call_id);
}
