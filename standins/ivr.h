// standins/ivr.h -- stand-in for the parts of the attendant (ivr/) not
// built yet: bodies that log their call and give the default answer.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include <vector>

// Starts the camp-on and automatic callbacks waiting for the account to be
// free (stand-in: records the account in auto_callback_accounts and logs).
void run_auto_callbacks(int account_id);
extern std::vector<int> auto_callback_accounts;
// Until camp-on lands: no callback is ever offered.
bool camp_on_allowed(int call_object, int leg, int domain_id, int account_id);
