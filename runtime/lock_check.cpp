// runtime/lock_check.cpp -- the report of a missing lock (see the header).
#include "runtime/lock_check.h"

#ifdef PBX_LOCK_CHECKS

#include <cstdio>
#include <cstdlib>

#include "runtime/log_alert.h"

void lock_not_held(const char* function, const char* lock)
{
    char text[256];
    snprintf(text, sizeof text, "Lock not held: %s needs %s", function, lock);
    log_alert(text);
    fprintf(stderr, "ALERT: %s\n", text);
    fflush(stderr);
    abort();
}

#endif
