// standins/housekeeping.cpp -- the housekeeping thread's daily jobs until it
// lands (see the header).
#include <unistd.h>

#include "db/schema_load.h"
#include "runtime/timeout.h"
#include "standins/housekeeping.h"

#include "standins/standin_log.h"

// The thread holds no lock while it sleeps; the load takes ctrl_run_mutex and
// releases it in its pauses.
void run_housekeeping()
{
    sleep(10);
    load_large_tables(&ctrl_run_mutex);
    sleep(10);
    standin_thread_wait("run_housekeeping");
}
