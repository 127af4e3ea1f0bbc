// accounts/mailbox_message_hooks.h -- the way from the folders below rooms/ to
// the voicemail messages: counting an account's messages (message waiting)
// and new message rows for call recordings. The messages live in rooms/,
// above them, which fills this table at start-up.
// While an entry is null the call is logged and answers nothing (no
// messages, no row), so a daemon without rooms/ stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          mailbox_message_entries (rooms/mailbox_messages.h).
// Owns:    mailbox_message_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// The counts of an account's mailbox. A row is saved when its `new` is
// "false"; `urgent` "urgent" counts it as urgent, "private" as private.
struct user_message_counts {
    str list;  // "<row>:<ordinal>" items, the new ones first, blank-separated
    int new_count = 0;
    int old_count = 0;
    int new_urgent = 0;
    int old_urgent = 0;
    int new_private = 0;
    int old_private = 0;
};

struct mailbox_message_hooks {
    // Fills the counts of the account's messages; the list text.
    str (*count)(int account_id, user_message_counts& out_counts);
    // A new `messages` row of the type for a recording of the call in the
    // account's mailbox; its id, 0 when none was made.
    int (*create)(int call_object, int account_id, const str& type);
    // Deletes the message row and its file.
    void (*remove)(int message_id);
};
extern mailbox_message_hooks mailbox_message_calls;

// The entries: no messages and no row (logged) while the table is empty.
str mailbox_count_messages(int account_id, user_message_counts& out_counts);
int mailbox_create_message(int call_object, int account_id, const str& type);
void mailbox_delete_message(int message_id);
