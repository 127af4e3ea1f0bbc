// accounts/mailbox_notice_hooks.cpp -- the entries of the mailbox notice table
// (see the header).
#include "accounts/mailbox_notice_hooks.h"

#include "runtime/log.h"

// The entries are tested one by one, so a partly filled table still serves those that are set.
mailbox_notice_hooks mailbox_notice_calls = {nullptr, nullptr, nullptr, nullptr};

// Shared by all four wrappers, so the log line does not tell which call was dropped.
static void mailbox_notice_missing()
{
    if (log_enabled(4, 5))
        log_message(4, 5, "Email is not available", str::null);
}

void mail_voicemail_message(int message_id)
{
    if (!mailbox_notice_calls.voicemail_email) {
        mailbox_notice_missing();
        return;
    }
    mailbox_notice_calls.voicemail_email(message_id);
}

void finish_written_recording(const str& file_name)
{
    if (!mailbox_notice_calls.recording_written) {
        mailbox_notice_missing();
        return;
    }
    mailbox_notice_calls.recording_written(file_name);
}

void call_cell_phones(int account_id)
{
    if (!mailbox_notice_calls.cell_mwi_call) {
        mailbox_notice_missing();
        return;
    }
    mailbox_notice_calls.cell_mwi_call(account_id);
}

int newest_cdr_of_user(int account_id)
{
    // 0 also stands for an account without a record, so a caller cannot tell the two cases apart.
    if (!mailbox_notice_calls.last_cdr_of_user) {
        mailbox_notice_missing();
        return 0;
    }
    return mailbox_notice_calls.last_cdr_of_user(account_id);
}
