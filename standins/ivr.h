// standins/ivr.h -- stand-in for the service flags (ivr/) until it lands: the
// rhythm of their updates is the real one, the seconds to the next wall-clock
// multiple of 15.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

// Seconds until the next update is due.
int update_service_flags();

#include <vector>

#include "runtime/str.h"

// The service flag's state, "true" or "false": the stored `state` text (the
// clock schedule of flags in mode "clock" is not followed yet); "false" with
// a log line for an account that is no service flag.
str get_service_flag_state(int account_id);
// Whether the extension's `dnd` is "true", unless the calling account (0:
// none) is admitted by the extension's `disturb` patterns.
bool extension_is_dnd(int account_id, int calling_account_id);
// Starts the camp-on and automatic callbacks waiting for the account to be
// free (stand-in: records the account in auto_callback_accounts and logs).
void run_auto_callbacks(int account_id);
extern std::vector<int> auto_callback_accounts;
