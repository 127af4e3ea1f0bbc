// distribution/hoot_recorded.cpp -- recorded pages: the next ready page
// message of a group is delivered as a call of its own without a pager, one
// at a time per group; a delivery that reaches nobody is reported by email
// and the message deleted (see the header).
#include <set>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/mailbox_message_hooks.h"
#include "calls/audio_files.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/hoot.h"
#include "registrar/call_type_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/protocol_words.h"
#include "runtime/text_layout.h"
#include "settings/settings_catalogue.h"

// Delivers the recorded pages of a group as calls without a pager's leg. deliver_page_messages
// chooses one ready message, fills a new call object and builds a hoot object on it, whose
// play_recorded_message composes the play list. From there a multicast group gets its media leg
// and the playback at once, while for a unicast group the member legs are started and the call is
// left in hoot_delivering for later events. When no member can be reached, page_playback_failed
// mails a notice and deletes the message before the call is ended.
void page_playback_failed(int message_row)
{
    // The text is composed first because both names come from the message row, which is deleted at
    // the end.
    str text = str::format("The system could not play back the message from %s to %s.",
                           messages.get(message_row, column::from), messages.get(message_row, column::to));
    notify_system_event(setting_email_page_failure, "Page playback failed", wrap_paragraphs(text, 72), str());
    mailbox_delete_message(message_row);
}

void deliver_page_messages(int account_id)
{
    str account = str(account_id, 0);
    // A call object of the group with an empty `leg` counts as a delivery under way, since only a
    // delivery has no pager. The ready message then stays in its table for a later run.
    for (int other : cobjs.select_rows(column::iu, account, 0x7fffffff, 0, false))
        if (cobjs.get(other, column::leg).empty())
            return;
    int ready = 0;
    for (int row : messages.select_rows(column::user, account, 0x7fffffff, 0, false))
        if (messages.get(row, column::type) == "page" && messages.get(row, column::new_) == "false") {
            ready = row;
            break;
        }
    if (ready == 0)
        return;
    int call = cobjs.new_row(false);
    if (call == 0)
        return;
    // The row is filled before the script object is built on it, because that object works on its
    // own copies of the call object's columns.
    cobjs.set(call, column::domain, str(get_account_domain(account_id), 0), false, false);
    cobjs.set(call, column::from, messages.get(ready, column::from), false, false);
    cobjs.set(call, column::to, messages.get(ready, column::to), false, false);
    cobjs.write_row(call, true);
    set_call_type(call, account_id, c_type_hoot);
    set_call_state(call, c_idle);
    hoot script(call);
    script.play_recorded_message(ready);
}

std::vector<int> hoot::delivery_members(const str& entries) const
{
    std::set<int> found;
    int from = 0;
    // The loop runs one step past the text so that its end closes the last entry. With "101  102"
    // the second blank finds `i` equal to `from` and adds nothing, and the step at i = 8 yields
    // "102".
    for (int i = 0; i <= entries.length(); i++) {
        if (i < entries.length() && entries.at(i) != ' ')
            continue;
        if (i > from) {
            str entry = entries.substr(from, i - from);
            int member = find_account(domain, entry, false);
            if (member == 0 || users.get(member, column::type) != "extensions" || find_subscriptions(member, str()).empty())
                hoot_log("Paging: Extension %s cannot be paged in domain %s", entry, get_domain_name(domain));
            else
                found.insert(member);
        }
        from = i + 1;
    }
    return std::vector<int>(found.begin(), found.end());
}

void hoot::play_recorded_message(int message_row)
{
    // Kept in `i3` so that the objects built for later events of this call still know which
    // message is being delivered.
    message = str(message_row, 0);
    str list;
    // Each tone is optional and joins the list only when its file exists. With both present the
    // list is the begin tone, the message file and the end tone, separated by blanks; with neither
    // it is the message file alone.
    if (!existing_prompt("$m/page_begin.wav", false).empty())
        list = "$m/page_begin.wav";
    str file = messages.get(message_row, column::filename);
    list = list.empty() ? file : list + " " + file;
    if (!existing_prompt("$m/page_end.wav", false).empty())
        list = list + " $m/page_end.wav";
    play_list = list;
    if (hoots.get(group_row, column::mode) == "multicast") {
        // Must come before the playback, which addresses the media leg's dialog through `members`.
        start_multicast();
        sns_set_playfile({members}, play_list, true, false, true);
        set_call_state(call, c_connected);
        set_state(hoot_delivering);
        return;
    }
    std::vector<int> accounts = delivery_members(hoots.get(group_row, column::ext));
    if (accounts.empty()) {
        page_playback_failed(message_row);
        hoot_log("Paging: No registered destinations at this moment");
        set_call_state(call, c_idle);
        hangup_call(call, 404, c_not_found);
        return;
    }
    // The limit is checked for the whole group at once, one call per member, so a page is either
    // started for the full list or refused.
    if (!check_call_limits(domain, int(accounts.size()))) {
        page_playback_failed(message_row);
        hoot_log("Paging: Paging would cause too many active calls");
        set_state(hoot_refused);
        hangup_call(call, 503, c_service_unavailable);
        return;
    }
    set_state(hoot_delivering);
    // With no pager there is no other leg to pass, hence 0. If no leg was started, no member event
    // would follow to finish the call, so it is ended here.
    if (ring_members(accounts, false, 0) == 0) {
        page_playback_failed(message_row);
        hangup_call(call, 486, c_busy);
    }
}
