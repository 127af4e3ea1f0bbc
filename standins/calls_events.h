// standins/calls_events.h -- stand-ins for the handlers of the core's trunk
// and system events (calls/) until they land: each logs that it was called,
// decodes its event record where it has one and logs the record, and hands
// the event to the test bus client when one listens. The call events and the
// registration events have their handlers (calls/call_events.h,
// calls/registration_events.h); the stand-ins of the call events'
// dispatchers (standins/calls_dispatch.h) use the same tap.
// Owns:    standin_event_tap (null in the program).
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Each takes the event element's raw content, entities still escaped.
void soap_black_list_adr(const str& content);
void soap_trunk_status(const str& content);
void soap_admin_email(const str& content);
void soap_file_written(const str& content);
void soap_tapi(const str& content);
void soap_message(const str& content);
void soap_dns_response(const str& content);
void soap_request_password(const str& content);
void soap_report_rejected_certificate(const str& content);

// Test seam: the test bus client's answer to an event, given the event's name
// and its content: raw from these stand-ins, the record written back as
// content (event_record_content) from the dispatcher stand-ins. Null in the
// program.
extern void (*standin_event_tap)(const str& event, const str& content);
