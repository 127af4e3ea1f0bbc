// accounts/mailbox_notice_hooks.h -- the way from the folders below email/ to
// the notices of a stored voicemail message or a written recording (email,
// SOAP notice, cell-phone calls) and to the newest call record of an
// account. email/ fills the table at start-up; while an entry is null the
// call logs "Email is not available" and does nothing (the record lookup
// answers 0), so a daemon without email/ stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          mailbox_notice_entries (email/mailbox_notices.h).
// Owns:    mailbox_notice_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct mailbox_notice_hooks {
    // The owner's voicemail email of a `messages` row and the option after it.
    void (*voicemail_email)(int message_id);
    // A recording file the core has written (its FileWritten event).
    void (*recording_written)(const str& file_name);
    // Message-waiting calls to the account's cell phones.
    void (*cell_mwi_call)(int account_id);
    // The account's newest `cdre` row; 0 for none.
    int (*last_cdr_of_user)(int account_id);
};
extern mailbox_notice_hooks mailbox_notice_calls;

// The entries.
void mail_voicemail_message(int message_id);
void finish_written_recording(const str& file_name);
void call_cell_phones(int account_id);
int newest_cdr_of_user(int account_id);
