// rooms/conference_log.cpp -- the conference script's log lines (see the
// header).
#include "rooms/conference_log.h"

#include "runtime/log.h"

void conference_log(int level, const str& text)
{
    if (log_enabled(3, level))
        log_message(3, level, text, str::null);
}
