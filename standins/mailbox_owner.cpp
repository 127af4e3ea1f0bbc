// standins/mailbox_owner.cpp -- the owner's side of the mailbox dialogue until
// it lands (see the header).
#include "standins/mailbox_owner.h"

#include "runtime/log.h"
#include "standins/standin_log.h"

// Gives the prompts, keys and eof of owner states one shared path: each entry passes its own name
// here, which is reported before the state and call are logged at category 3, level 6.
static void owner_state_called(const char* what, int call_object, const str& state)
{
    standin_called(what);
    if (log_enabled(3, 6))
        log_message(3, 6, str::format("Mailbox: owner state %s of call %d is not built yet", state, call_object),
                    str::null);
}

str mailbox_owner_prompts(int call_object, const str& state)
{
    owner_state_called("mailbox_owner_prompts", call_object, state);
    // The state is not checked, so an unknown one gets the same empty list.
    return str();
}

void mailbox_owner_dtmf(int call_object, const str& state, const str&)
{
    // The key is not passed on, so the log shows the state but not what was pressed.
    owner_state_called("mailbox_owner_dtmf", call_object, state);
}

void mailbox_owner_eof(int call_object, const str& state)
{
    owner_state_called("mailbox_owner_eof", call_object, state);
}
