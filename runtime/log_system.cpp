// runtime/log_system.cpp -- the host's own system log and the start-up line on
// the clock's precision.
#include <syslog.h>

#include "runtime/log.h"

// Without a syslog daemon openlog and syslog simply go nowhere.
void open_system_log()
{
    openlog("PBX", LOG_PID, LOG_DAEMON);
}

void log_to_syslog(const str& text)
{
    str line = text;
    syslog(LOG_NOTICE, "PBX: %s", line.c_str());
}

void log_scheduler_precision()
{
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Scheduler precision is %d us", (int)rtimestamp::cpu_offset_us), str::null);
}
