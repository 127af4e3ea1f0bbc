// runtime/log_alert.h -- ALERT lines written straight into the open log file.
// Owns:    the handle of the log file the log writer has open (null when none).
// Lock:    none on purpose: a fault inside the log's own lock must still be reported.
// Runs on: any thread.
#pragma once

#include <cstdio>

// Writes "ALERT: <text>\n" to the open log file and flushes it; nothing when none is open.
void log_alert(const char* text);

// The log writer tells where its open file is (null when it closes it).
void log_alert_set_file(FILE* file);
FILE* log_alert_file();
