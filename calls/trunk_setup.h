// calls/trunk_setup.h -- the core learns the trunks at start-up and from every
// later change of the trunks table.
// Owns:    the change callback of the trunks table.
// Lock:    ctrl_run_mutex, held by the caller at start-up and by every writer
//          of the trunks table, on whose thread the callback runs.
// Runs on: main at start-up; the application's threads after.
#pragma once

// Clears `status` and `minor` of every trunks row, sends each row to the core
// (SetupTrunk) in id order, and from then on sends a written row again, or
// DeleteTrunk for a row whose `name` is empty (a deleted row included). Also
// names send_trunk_setup to the accounts, whose new accounts and domains
// change the trunks' numbers.
void setup_all_trunks();
