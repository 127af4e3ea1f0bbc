// registrar/auto_callback_hooks.cpp -- the automatic-callback table and its
// entry (see the header).
#include "registrar/auto_callback_hooks.h"

auto_callback_hooks auto_callback_calls = {};

void start_auto_callbacks(int account_id)
{
    if (auto_callback_calls.run)
        auto_callback_calls.run(account_id);
}
