// frame/housekeeping_standin.cpp -- the housekeeping thread until its daily
// jobs are built: it does the first step only (ten seconds after start, the
// large tables are loaded, then ten seconds more) and then waits. The
// housekeeping unit with the quarter-hour wake-ups, the automatic reboot and
// the daily jobs replaces this file.
#include <unistd.h>

#include "db/schema_load.h"
#include "frame/neighbour_services.h"
#include "frame/process.h"

// The thread holds no lock while it sleeps; the load takes ctrl_run_mutex and
// releases it in its pauses.
void run_housekeeping()
{
    sleep(10);
    load_large_tables(&ctrl_run_mutex);
    sleep(10);
    standin_thread_wait("run_housekeeping");
}
