// frame/process_globals.cpp -- the objects of the process frame that exist
// before main runs, defined in one unit so that they are built in this order:
// the hand-over semaphore and the keep-alive timer. They live until the
// process ends.
#include "frame/main_loop.h"
#include "frame/process.h"
#include "frame/threads.h"

semaphore http_handover;
timeout keep_alive_job;
