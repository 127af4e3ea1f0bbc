// accounts/instant_message_hooks.cpp -- the instant message table and its
// entry (see the header).
#include "accounts/instant_message_hooks.h"

#include "runtime/log.h"

// Starts with a null entry, so a call made before the table is filled takes the logged branch
// below.
instant_message_hooks instant_message_calls = {};

int send_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                         const str& subject)
{
    // Calling through a null pointer would crash, hence the test before each use.
    if (!instant_message_calls.send) {
        if (log_enabled(3, 2))
            log_message(3, 2, "Instant messages are not available", str::null);
        return 0;
    }
    return instant_message_calls.send(from_account, to_account, body, content_type, subject);
}
