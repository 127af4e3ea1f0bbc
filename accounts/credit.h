// accounts/credit.h -- prepaid credit of an account: the account's own credit
// cell, or its domain's when the account has none, checked before a paid call
// and charged after it.
// Owns:    nothing (the credit cells of users and domains).
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// True when the credit covers the cost (equal is enough); an empty cost
// always passes.
bool account_has_credit(int account_id, const str& cost);
// Subtracts the cost from the credit that pays for the account and writes
// the cell to disk at once.
void charge_credit(int account_id, const str& cost);
