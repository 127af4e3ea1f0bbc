// db/moh_source.h -- the music-on-hold source of a domain, an ACD queue, a
// hunt group or a park orbit, from their `moh` cell and the table `mohs`.
// Owns:    nothing.
// Lock:    the application lock (ctrl_run_mutex), as for every table.
// Runs on: the application threads (ACD queues, call model, hunt groups, park).
#pragma once

#include "runtime/str.h"

// The `mohs` row a `moh` cell chooses for the domain: the row of that `name`
// that belongs to the domain, else one of that name without domain; else,
// when the cell is a number, the row of that id (cells written before `moh`
// held names) when it has no domain or this one; 0 when none.
int find_moh_row(const str& moh, int domain);

// The `string` of the row the domain's `moh` chooses; else of a `mohs` row
// without domain; else "moh.wav".
str get_domain_moh_source(int domain);

// The source of a queue, hunt group or orbit whose `moh` cell is given: the
// `string` of the row it chooses, else the domain's source.
str get_moh_source(const str& moh, int domain);
