// calls/script_entries.cpp -- the log line of a missing entry (see the
// header).
#include "calls/script_entries.h"

#include "runtime/log.h"

void log_missing_script(const char* script, const char* entry_name)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("%s: no script for %s", script, entry_name), str::null);
}
