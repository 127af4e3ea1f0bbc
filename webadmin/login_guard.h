// webadmin/login_guard.h -- what a wrong web password costs: a pause of the
// (address, account) pair, during which further tries of that pair are
// refused before their password is looked at, and the address's count of
// failed web logins, which black-lists the address once it reaches setting
// blacklist_attempts within ten minutes (or blacklist_period when longer).
// Only a successful web login of the address clears its count; pages and
// files served in between clear nothing.
// Owns:    the pauses by pair and the failure times by address.
// Lock:    ctrl_run_mutex, held by the callers (the web login paths).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

// The seconds a failed web login pauses its request and its pair.
const int login_failure_pause_seconds = 5;

// The account part of a pair: the account row when the name resolved to
// one, "admin" for the system administrator, else the name as typed.
str login_guard_account_key(int account);
str login_guard_name_key(const str& name);
str login_guard_admin_key();

// False while a failure of the pair is still paying its pause: the caller
// refuses the try at once, without looking at its password, and counts it
// with login_guard_failed (started_pause false).
bool login_guard_may_try(const str& address, const str& account_key, const rtimestamp& now);
// Counts a failed web login of the address (raw bytes) and, when
// start_pause, starts the pair's pause. The count that reaches the limit
// black-lists the address (not the local host, nor one under a white entry or
// exempt as a provider's).
void login_guard_failed(const str& address, const str& account_key, const rtimestamp& now, bool start_pause);
// A successful web login of the address clears its count.
void login_guard_succeeded(const str& address);
// Forgets every pause and count (tests).
void login_guard_reset();
// The failures counted for the address now (tests).
int login_guard_failure_count(const str& address, const rtimestamp& now);
