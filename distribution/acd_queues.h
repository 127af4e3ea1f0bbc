// distribution/acd_queues.h -- the ACD queues of a domain and the `acds` row
// of a queue account, as the agent and status code reads them.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (reads `users`).
// Runs on: the application threads.
#pragma once

#include <vector>

#include "runtime/str.h"

// The queue accounts of the domain (`users` rows with that `domain` and
// `type` "acds") in ascending row id.
std::vector<int> domain_acd_queues(int domain_id);
// The `acds` row of the queue account; 0 when the account is no ACD queue
// or its row is missing (its columns then read as empty).
int acd_queue_row(int queue_account_id);
