// tests/common/rooms_wiring.h -- the tests of the folders below rooms/ count
// and make messages with the message code of rooms/, as the daemon's wiring
// unit does at start-up (rooms/ is above them, so their tests reach it here).
#pragma once

#include "rooms/mailbox_messages.h"

inline void wire_mailbox_messages()
{
    mailbox_message_calls = mailbox_message_entries();
}
