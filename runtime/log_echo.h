// runtime/log_echo.h -- the echo of log lines to standard error (private to
// runtime/log_writer.cpp).
// Owns:    the echo's own descriptor, the rest of a line cut short and the
//          count of lines not echoed.
// Lock:    log_output_mutex, held by every caller except of log_echo_backlog.
// Runs on: the thread that drains the writer queue.
//
// The echo never blocks: a reader that stops reading (a supervisor's pipe) must
// not stop the log writer. A line that finds no room is dropped and counted; a
// line cut short is finished before any other, so the lines that arrive are whole.
#pragma once

#include "runtime/str.h"

void log_echo_line(const str& line);
// The lines dropped since the last report, once the echo takes lines again; 0
// while it is still full or nothing was dropped.
int log_echo_dropped_to_report();
// Echoes line, the report of count dropped lines, and takes count off the
// lines to report; an empty line only takes the count off. False when the line
// found no room: the count stays for the next report, so no drop goes unreported.
bool log_echo_report(const str& line, int count);
// Forgets the descriptor, the rest and the count: the next line looks at
// standard error afresh.
void log_echo_reset();
// True while a rest waits or drops are not reported yet: the writer retries soon.
bool log_echo_backlog();
