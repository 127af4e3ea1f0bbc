// runtime/log_min.cpp -- stand-in for the logging unit until it is built: nothing
// is ever enabled, so callers build no text and nothing is stored.
#include "runtime/log.h"

bool log_enabled(int, int)
{
    return false;
}

void log_message(int, int, const str&, const str&)
{
}
