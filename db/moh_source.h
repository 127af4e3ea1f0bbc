// db/moh_source.h -- the music-on-hold source of a domain, from the tables
// `domains` and `mohs`.
// Owns:    nothing.
// Lock:    the application lock (ctrl_run_mutex), as for every table.
// Runs on: the application threads (ACD queues, call model, hunt groups, park).
#pragma once

#include "runtime/str.h"

// The `string` of the domain's `mohs` row when that row has no domain or this
// one; else of a `mohs` row without domain; else "moh.wav".
str get_domain_moh_source(int domain);
