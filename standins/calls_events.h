// standins/calls_events.h -- stand-ins for the handlers of the core's events
// (calls/, the call events and the events of trunks and the system; the
// registration events have landed in calls/registration_events.h) until
// they land: each logs that it was called, decodes its event record where
// it has one and logs the record, and hands the event to the test bus
// client when one listens.
// Owns:    standin_event_tap (null in the program).
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Each takes the event element's raw content, entities still escaped.
void soap_black_list_adr(const str& content);
void soap_get_dialog_policy(const str& content);
void soap_get_dialog_state(const str& content);
void soap_dialog_response(const str& content);
void soap_dialog_hangup(const str& content);
void soap_dialog_eof(const str& content);
void soap_dialog_dtmf(const str& content);
void soap_dialog_end(const str& content);
void soap_dialog_timout_report(const str& content);
void soap_dialog_hold(const str& content);
void soap_dialog_rec(const str& content);
void soap_cmc(const str& content);
void soap_dialog_refer(const str& content);
void soap_trunk_status(const str& content);
void soap_admin_email(const str& content);
void soap_update_cid(const str& content);
void soap_file_written(const str& content);
void soap_tapi(const str& content);
void soap_message(const str& content);
void soap_dns_response(const str& content);
void soap_request_password(const str& content);
void soap_report_rejected_certificate(const str& content);

// Test seam: the test bus client's answer to an event, given the event's name
// and its raw content. Null in the program.
extern void (*standin_event_tap)(const str& event, const str& content);
