// calls/trunk_setup.h -- the core learns the trunks at start-up and from every
// later change of the trunks table.
// Owns:    the change callback of the trunks table.
// Lock:    ctrl_run_mutex, held by the caller at start-up and by every writer
//          of the trunks table, on whose thread the callback runs.
// Runs on: main at start-up; the application's threads after.
#pragma once

#include "accounts/trunk_setup_hooks.h"

// Clears `status` and `minor` of every trunks row, sends each row to the core
// (SetupTrunk) in id order, and from then on sends a written row again, or
// DeleteTrunk for a row whose `name` is empty (a deleted row included).
void setup_all_trunks();

// The accounts' way to send a domain's trunks again (their new accounts and
// domains change the trunks' numbers): SetupTrunk, once setup_all_trunks has
// run; nothing before, as that call sends every trunk.
trunk_setup_hooks trunk_setup_entries();
