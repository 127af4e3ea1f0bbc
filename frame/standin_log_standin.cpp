// frame/standin_log_standin.cpp -- the two helpers every stand-in of
// frame/*_standin.cpp uses. Goes away with the last of them.
#include "frame/neighbour_services.h"
#include "runtime/log.h"
#include "runtime/mutex.h"

void standin_called(const char* name)
{
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Stand-in called: %s", name), str::null);
}

void standin_thread_wait(const char* name)
{
    standin_called(name);
    semaphore never_posted;
    for (;;)
        never_posted.wait();
}
