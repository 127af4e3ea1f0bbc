// registrar/message_waiting.cpp -- message counters and summaries (see the
// header).
#include "registrar/message_waiting.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/extension_fields.h"
#include "accounts/mailbox_message_hooks.h"
#include "accounts/mailbox_notice_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/button_lists.h"
#include "registrar/cdr_email_hooks.h"
#include "registrar/subscriber_notification.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "sip/sip_uri.h"

// Keeps an extension's voicemail counters as one text and turns that text into message summaries
// for phones. A recount writes the column only when the text differs, while the summary is built
// from the stored column and does not count again. Sending therefore reports the last stored
// count, and a recount has to come first when messages have changed.
static const str event_message_summary = "message-summary";
static const str type_message_summary = "application/simple-message-summary";

void update_mwi_state(int account_id)
{
    expect_ctrl_run_mutex();
    // Only an extension has counters: another account's `id` names a row of
    // some other table, and the extension row of that id belongs to someone
    // else.
    if (is_extension_account(account_id) && get_extension_field(account_id, column::mwi) != "false") {
        user_message_counts counts;
        mailbox_count_messages(account_id, counts);
        str text = str::format("%d/%d (%d/%d)", counts.new_count, counts.old_count, counts.new_urgent,
                               counts.old_urgent);
        // The whole text is compared, so a change in any of the four counters counts: 2 new, 5
        // old, 1 new urgent and 0 old urgent give "2/5 (1/0)".
        if (text == get_extension_field(account_id, column::vm_indicator)) {
            if (log_enabled(3, 5))
                log_message(3, 5,
                            str::format("Nothing changed in the MWI state %s on user %s", text,
                                        get_account_address(account_id)),
                            str::null);
        } else {
            set_extension_field(account_id, column::vm_indicator, text);
        }
    }
    refresh_profile_buttons(account_id);
    // Mailbox keys are found by the account they watch, in whichever profile they stand, and
    // pushed in ascending row order.
    std::vector<int> keys = buttons.select_rows(column::user, str(account_id, 0), INT_MAX, 0, false);
    std::sort(keys.begin(), keys.end());
    for (int key : keys)
        if (buttons.get(key, column::type) == "mwi")
            push_button_state(key, false);
}

int mwi_new_count(const str& counts)
{
    // "3/5 (1/0)" gives 3; a text without a slash is converted as a whole.
    int slash = counts.find("/");
    return (slash < 0 ? counts : counts.left(slash)).to_int();
}

str make_message_summary(int account_id)
{
    // Only an extension has counters: another account's `id` names some
    // other row of `extensions`.
    str counts = is_extension_account(account_id) ? get_extension_field(account_id, column::vm_indicator) : str();
    int domain_id = get_account_domain(account_id);
    // The address shown is the domain's mailbox prefix joined to the account name, at the domain's
    // name.
    sip_uri mailbox("sip", domains.get(domain_id, column::mb_prefix) + get_account_name(account_id),
                    domains.get(domain_id, column::name), str());
    // New messages alone decide: "0/4 (0/0)" says no although four old ones are kept.
    str body = mwi_new_count(counts) != 0 ? str("Messages-Waiting: yes\r\n")
                                                   : str("Messages-Waiting: no\r\n");
    body += str::format("Message-Account: %s\r\n", mailbox.get_text());
    // Empty counters mean there is no count to report, which differs from a count of zero, so the
    // line is left out.
    if (!counts.empty())
        body += str::format("Voice-Message: %s\r\n", counts);
    return body;
}

void send_mwi(int account_id, int registration_row)
{
    expect_ctrl_run_mutex();
    str body = make_message_summary(account_id);
    notify_account_subscribers(account_id, registration_row, event_message_summary, type_message_summary, body);
    // A summary meant for one registration stops here; the extension taking the calls is told only
    // when all subscribers are.
    if (registration_row != 0)
        return;
    // An extension that takes this account's calls (hot desking) shows its
    // mailbox as well.
    int taker = find_extension_by_cfr(get_account_domain(account_id), get_account_name(account_id));
    // The body is reused unchanged, so these phones see the mailbox address and counters of the
    // original account, not their own.
    if (taker != 0)
        notify_account_subscribers(taker, 0, event_message_summary, type_message_summary, body);
}

bool email_last_cdr(int account_id)
{
    expect_ctrl_run_mutex();
    int record = newest_cdr_of_user(account_id);
    if (record == 0)
        return false;
    // The result true says that a record was found and passed on, not that the mail arrived.
    mail_call_record(record);
    return true;
}
