// accounts/mailbox_message_hooks.cpp -- the voicemail messages' table and its
// entries (see the header).
#include "accounts/mailbox_message_hooks.h"

#include "runtime/log.h"

// Value initialisation sets every entry to null, which is what the wrappers below test for.
mailbox_message_hooks mailbox_message_calls = {};

// A message call without rooms/: our own wiring fault.
static void mailbox_messages_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Mailbox: no messages for %s", what), str::null);
}

str mailbox_count_messages(int account_id, user_message_counts& out_counts)
{
    // On this path out_counts is left as the caller passed it; a freshly made struct already holds
    // zeros.
    if (!mailbox_message_calls.count) {
        mailbox_messages_missing("count");
        return str();
    }
    return mailbox_message_calls.count(account_id, out_counts);
}

int mailbox_create_message(int call_object, int account_id, const str& type)
{
    // 0 is also the answer when no row was made, so callers need only one test.
    if (!mailbox_message_calls.create) {
        mailbox_messages_missing("create");
        return 0;
    }
    return mailbox_message_calls.create(call_object, account_id, type);
}

void mailbox_delete_message(int message_id)
{
    if (!mailbox_message_calls.remove) {
        mailbox_messages_missing("remove");
        return;
    }
    mailbox_message_calls.remove(message_id);
}
