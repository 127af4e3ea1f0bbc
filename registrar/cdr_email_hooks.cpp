// registrar/cdr_email_hooks.cpp -- the record mail's table and its entry (see
// the header).
#include "registrar/cdr_email_hooks.h"

#include "runtime/log.h"

cdr_email_hooks cdr_email_calls = {nullptr};

void mail_call_record(int cdre_row)
{
    if (!cdr_email_calls.send_cdr_email) {
        if (log_enabled(4, 5))
            log_message(4, 5, "Call record email is not available", str::null);
        return;
    }
    cdr_email_calls.send_cdr_email(cdre_row);
}
