// frame/status_figure_wiring.cpp -- the status pages' figures from email/ and
// frame/ (see the header). The email counters are read as the SNMP agent
// reads them.
#include "frame/status_figure_wiring.h"

#include "email/cdr_reports.h"
#include "email/usage_history.h"
#include "frame/object_counts.h"
#include "frame/server_core.h"
#include "frame/snmp_counter_wiring.h"
#include "frame/threads.h"

namespace {

void status_object_counts(str& out)
{
    format_object_counts(out);
}

}  // namespace

status_figure_hooks status_figure_entries()
{
    snmp_counter_hooks email = snmp_counter_entries();
    return status_figure_hooks{email.emails_sent,  email.emails_failed,   email.last_email_failed,
                               max_calls_of,       max_registrations_today, status_object_counts,
                               get_sip_thread_count, get_http_thread_count, send_domain_cdr_email};
}
