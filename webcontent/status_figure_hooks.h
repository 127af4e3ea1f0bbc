// webcontent/status_figure_hooks.h -- the way from the status page variables
// (webcontent/) and the call-record mail of the domain form (webadmin/) to
// the figures and reports of the folders above them: the email thread's
// delivery counters, the usage peaks and the call-record report (email/),
// the status dump and the thread counts (frame/).
// While an entry is null its figure reads 0 (the dump: nothing) and the
// report is not sent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          status_figure_entries (frame/status_figure_wiring.h).
// Owns:    status_figures.
// Lock:    none of its own: written once at start-up; the entries run with
//          ctrl_run_mutex held (the counters are atomics of their owners).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

struct status_figure_hooks {
    int (*emails_sent)();
    int (*emails_failed)();
    // 1 when the last finished delivery attempt failed, else 0.
    int (*last_email_failed)();
    // The peak of the call usage curve kept under the key.
    int (*max_calls_of)(const str& key);
    int (*max_registrations_today)();
    // The status dump of object and queue counts, appended to out.
    void (*format_object_counts)(str& out);
    int (*sip_thread_count)();
    int (*http_thread_count)();
    // Mails the domain's call records to the ';'-separated recipients.
    void (*send_domain_cdr_email)(int domain_id, const str& recipients);
};
extern status_figure_hooks status_figures;
