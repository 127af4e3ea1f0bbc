// standins/starcodes.cpp -- scheduled calls until the caller scripts land.
#include "standins/starcodes.h"

#include "standins/standin_log.h"

void run_scheduled_calls()
{
}

void schedule_wakeup_calls()
{
    standin_called("schedule_wakeup_calls");
}
