// standins/trunkcalls.h -- stand-in for trunk calls and CO lines (trunkcalls/)
// until it lands.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

void release_co_line(int leg_id);
void supervise_co_lines();
