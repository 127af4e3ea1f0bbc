// accounts/account_notify_hooks.cpp -- the notification hook table (see the header).
#include "accounts/account_notify_hooks.h"

account_notify_hooks account_notify_calls = {nullptr, nullptr, nullptr, nullptr};
