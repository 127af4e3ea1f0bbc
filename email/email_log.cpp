// email/email_log.cpp -- the log lines of the email code (see the header).
#include "email/email_log.h"

#include "runtime/log.h"

void log_email(int level, const str& text)
{
    if (log_enabled(4, level))
        log_message(4, level, text, str::null);
}
