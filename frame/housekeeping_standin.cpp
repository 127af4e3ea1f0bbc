// frame/housekeeping_standin.cpp -- stand-in for the housekeeping thread until
// its unit lands: the loop here only waits on a semaphore that nothing posts.
#include "frame/neighbour_services.h"

void run_housekeeping()
{
    standin_thread_wait("run_housekeeping");
}
