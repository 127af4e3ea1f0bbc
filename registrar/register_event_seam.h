// registrar/register_event_seam.h -- where the store's questions and reports
// go: the bus event builders, from the start (the bus lies below registrar/,
// so nothing wires this table). A test seam: a test that plays the
// application in-process puts its own entries in.
// Owns:    register_event_test_seam.
// Lock:    none: set before the threads run; called with srv_run_mutex held.
// Runs on: the SIP threads and the SIP worker.
#pragma once

#include "corebus/register_events.h"

struct register_event_seam {
    void (*get_register_policy)(const str& call_id, const str& from, const str& to, const str& transport);
    void (*register_request)(const register_request_report& report);
    void (*rru)(const str& call_id, unsigned cseq, const str& expires, const str& body);
    void (*register_expires)(const str& call_id);
};
extern register_event_seam register_event_test_seam;
