// standins/standin_log.cpp -- the two helpers every stand-in uses.
#include "standins/standin_log.h"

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
    // The loop keeps this noreturn function from ending even if a wait returned.
    for (;;)
        never_posted.wait();
}
