// standins/ivr.cpp -- the service flags until they land.
#include "standins/ivr.h"

#include "runtime/time.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}
