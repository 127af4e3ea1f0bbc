// rooms/mailbox_messages.cpp -- message rows and their files (see the header).
#include "rooms/mailbox_messages.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"

// Creates, counts, marks and deletes rows of `messages` together with the audio files they name. A
// file can be shared by several rows, so deletion takes the row out first and drops the file once
// no remaining row names it. The operations on a whole deposit pick their rows by Call-ID and
// file, filter them by what the acting account may touch, and then refresh the waiting state of
// each row's owner. Counting also builds the "row:ordinal" list text and clears rows whose audio
// has gone. Functions that touch the table expect the caller to hold the ctrl_run mutex.
static const str message_type_recording = "rec";
static const str message_type_unsent = "msg";

int create_message(int call_object, int account_id, const str& type)
{
    expect_ctrl_run_mutex();
    walltime now = walltime_now();
    int message = messages.new_row(false);
    if (message == 0)
        return 0;
    messages.set(message, column::user, str(account_id, 0), false, false);
    messages.set(message, column::from, cobjs.get(call_object, column::from), false, false);
    messages.set(message, column::to, cobjs.get(call_object, column::to), false, false);
    messages.set(message, column::start, now.to_text(), false, false);
    // The name is derived from the row id, so row 17 gets "recordings/msg17.wav". The row exists
    // before any audio does, which is why counting tolerates a missing file for a while.
    messages.set(message, column::filename, str::format("recordings/msg%d.wav", message), false, false);
    messages.set(message, column::new_, "true", false, false);
    // Of this batch, the last set alone passes true as its fourth argument; the header's "written
    // once" rests on that, so a further cell belongs above this line.
    messages.set(message, column::type, type, true, false);
    return message;
}

// The core deletes a file no row names any more, after the recordings'
// pending writes.
static void delete_unnamed_file(const str& file, const char* column)
{
    // The caller has already removed its own row, so a hit here means another row still needs the
    // file. An empty name is stopped before the lookup.
    if (!file.empty() && messages.find_row(column, file) == 0)
        sns_delete_file(file);
}

void delete_message(int message_id)
{
    expect_ctrl_run_mutex();
    if (message_id <= 0 || !messages.has_row(message_id))
        return;
    // Both names are read now because the cells are gone after delete_row, and the rows must be
    // gone before the files are checked for other users.
    str file = messages.get(message_id, column::filename);
    str comment = messages.get(message_id, column::comment);
    messages.delete_row(message_id);
    delete_unnamed_file(file, column::filename);
    delete_unnamed_file(comment, column::comment);
}

int check_message_references(const str& file, bool through_core)
{
    expect_ctrl_run_mutex();
    // An empty name returns 0 without deleting anything, so a result of 0 does not by itself mean
    // that a file was removed.
    int row = file.empty() ? 0 : messages.find_row(column::filename, file);
    if (row != 0 || file.empty())
        return row;
    if (through_core)
        sns_delete_file(file);
    else
        remove_file(file, false);
    return 0;
}

// Whole seconds since the row's `start`; a start in the future is age 0.
static uint64_t mailbox_message_age(int message)
{
    walltime start;
    start.from_text(messages.get(message, column::start));
    walltime now = walltime_now();
    // The comparison comes before the subtraction because the result is unsigned: a start ahead of
    // the clock must give 0, not a huge age that would get the row removed.
    return now < start ? 0 : walltime::seconds_since(now, start);
}

static void append_message_item(str& list, int message, int ordinal)
{
    if (!list.empty())
        list += " ";
    // Message 12 with ordinal 3 added to "10:1" gives "10:1 12:3".
    list += str::format("%d:%d", message, ordinal);
}

str count_user_messages(int account_id, user_message_counts& out_counts)
{
    expect_ctrl_run_mutex();
    out_counts = user_message_counts();
    str new_list, saved_list;
    // One counter runs over new and saved rows in the order they were selected. With row 5 new, 6
    // saved and 7 new, the returned text is "5:1 7:3 6:2", so ordinals need not rise along the
    // list.
    int ordinal = 1;
    std::vector<int> rows = messages.select_rows(column::user, str(account_id, 0), 0x7fffffff, 0, false);
    for (int message : rows) {
        str file = messages.get(message, column::filename);
        if (!is_nonempty_file(file)) {
            uint64_t age = mailbox_message_age(message);
            // A row of 60 seconds or less without audio is kept and can still be counted, since
            // its recording may not be on disk yet. This test stands before the type test, so
            // stale "rec" and "msg" rows are removed too.
            if (age > 60) {
                if (log_enabled(3, 5))
                    log_message(3, 5,
                                str::format("Message file %s was removed (age=%d), removing associated message",
                                            file, (int)age),
                                str::null);
                messages.delete_row(message);
                continue;
            }
        }
        str type = messages.get(message, column::type);
        if (type == message_type_recording || type == message_type_unsent)
            continue;
        // Just the exact text "false" means saved; an empty cell or other text counts as new.
        bool saved = messages.get(message, column::new_) == "false";
        append_message_item(saved ? saved_list : new_list, message, ordinal++);
        str mark = messages.get(message, column::urgent);
        (saved ? out_counts.old_count : out_counts.new_count)++;
        if (mark == "urgent")
            (saved ? out_counts.old_urgent : out_counts.new_urgent)++;
        else if (mark == "private")
            (saved ? out_counts.old_private : out_counts.new_private)++;
    }
    out_counts.list = new_list;
    if (!new_list.empty() && !saved_list.empty())
        out_counts.list += " ";
    out_counts.list += saved_list;
    return out_counts.list;
}

// True when the acting account may act on the rows of the account: its own,
// and those of the extensions its `mailbox_access` names (they hold copies
// of its deposits).
static bool acts_for(int acting_account, int account)
{
    if (account == acting_account)
        return true;
    str access = get_extension_field(acting_account, column::mailbox_access);
    int domain_id = get_account_domain(acting_account);
    for (int i = 0;; i++) {
        str name = access.field(i, ' ');
        // An empty field alone does not end the search; the rest of the text must be blank as
        // well. A doubled space in "201  202" therefore does not hide 202.
        if (name.empty() && access.fields_from(i, ' ').trim(str::lws).empty())
            return false;
        if (!name.empty() && find_account(domain_id, name, false) == account)
            return true;
    }
}

// The rows of one deposit: its Call-ID and its file, owned by the acting
// account or by one it acts for; none for an empty Call-ID (copies sent on,
// moved messages, page messages and call recordings carry none).
static std::vector<int> rows_of_deposit(const str& call_id, const str& file, int acting_account)
{
    if (call_id.empty())
        return {};
    // The ids are gathered into a vector before the callers change anything, so they can delete
    // rows while walking the result.
    std::vector<int> rows;
    for (int message :
         messages.select_rows_2(column::callid, call_id, column::filename, file, 0x7fffffff, 0, false))
        if (acts_for(acting_account, messages.get(message, column::user).to_int()))
            rows.push_back(message);
    return rows;
}

void mark_messages_read(const str& call_id, const str& file, int acting_account)
{
    expect_ctrl_run_mutex();
    for (int message : rows_of_deposit(call_id, file, acting_account)) {
        messages.set(message, column::new_, "false", true, false);
        // Done per row, because the copies of one deposit can belong to different accounts.
        update_mwi_state(messages.get(message, column::user).to_int());
    }
}

void delete_messages_of_call(const str& call_id, const str& file, int acting_account)
{
    expect_ctrl_run_mutex();
    for (int message : rows_of_deposit(call_id, file, acting_account)) {
        // The owner is read before the row goes. As the copies share one file, each delete_message
        // leaves it in place until the last row naming it is deleted; a copy held by an account
        // outside the acting account's reach keeps the file.
        int owner = messages.get(message, column::user).to_int();
        delete_message(message);
        update_mwi_state(owner);
    }
}

void delete_unsent_messages(int account_id)
{
    expect_ctrl_run_mutex();
    // No waiting state is refreshed here: count_user_messages skips type "msg", so these rows
    // never entered its counts.
    for (int message : messages.select_rows_2(column::user, str(account_id, 0), column::type, message_type_unsent,
                                              0x7fffffff, 0, false))
        delete_message(message);
}

str comment_file(int message_id)
{
    return str::format("recordings/comment%d.wav", message_id);
}

str ringback_recording_file(int account_id)
{
    return str::format("recordings/ringback%d.wav", account_id);
}

mailbox_message_hooks mailbox_message_entries()
{
    // Zero-initialised, so an entry not assigned below stays null.
    mailbox_message_hooks entries = {};
    entries.count = count_user_messages;
    entries.create = create_message;
    entries.remove = delete_message;
    return entries;
}
