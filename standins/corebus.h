// standins/corebus.h -- stand-in for the events of the core's end of the bus
// until it lands: nothing listens on the bus yet, so an event is only logged.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the server core's threads.
#pragma once

#include "runtime/str.h"

// ReportRejectedCertificate: common name, kind, DER of a peer certificate
// that a TLS connection refused.
void event_report_rejected_certificate(const str& name, const str& kind, const str& der);
