// frame/registrations_standin.h -- the least of the registrations and of the
// core's bus that the SIP connection threads call, until registrar/ and
// corebus/ provide them: expiring a registration at once, and reporting a TLS
// peer certificate that was rejected.
// Owns:    registration_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP connection threads.
//
// While a hook is null the call does nothing: no registration exists before
// the registrar lands, and no application listens to the bus.
#pragma once

#include "runtime/str.h"

struct registration_hooks {
    void (*remove_registration)(const str& key);
    // ReportRejectedCertificate: common name, kind, DER.
    void (*report_rejected_certificate)(const str& name, const str& kind, const str& der);
};
extern registration_hooks registration_calls;

void remove_registration(const str& key);
void event_report_rejected_certificate(const str& name, const str& kind, const str& der);
