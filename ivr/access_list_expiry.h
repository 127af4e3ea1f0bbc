// ivr/access_list_expiry.h -- removes the entries of the IP access list whose
// `expires` time stamp lies more than the setting blacklist_expires seconds
// back, from the stored `accesslist` and from the running list of net/.
// Entries with an empty `expires` are permanent. Run by the 15-second job.
// Owns:    nothing; deletes accesslist rows.
// Lock:    ctrl_run_mutex, held by the caller; access_list_remove takes the
//          running list's own lock.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/time.h"

void expire_access_list(const walltime& now);
