// tests/common/starcodes_wiring.h -- the tests of the folders below
// starcodes/ send instant messages through its real sender, as the daemon's
// wiring unit does at start-up (starcodes/ is above them, so their tests
// reach it here).
#pragma once

#include "starcodes/instant_message.h"

inline void wire_instant_messages()
{
    instant_message_calls = instant_message_entries();
}
