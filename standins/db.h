// standins/db.h -- stand-in for the parts of the configuration database not
// built yet (db/) until it lands: the start-up sanity check and upgrade and
// the registration restore.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up; ctrl_run_mutex later).
// Runs on: main.
#pragma once

#include "runtime/str.h"

void check_database_sanity();
void restore_registrations();
