// corebus/core_events.h -- the events that are not about a call leg or a
// registration: out-of-dialog messages, TAPI requests, black-listed
// addresses, written files, mails for the administrator, DNS answers and
// refused TLS certificates. Each builder posts with send_sns_event.
// Owns:    nothing; the builders keep no state.
// Lock:    none of their own (posting takes ctrl_queue_mutex).
// Runs on: any thread: the SIP code, the audio file thread, the access list
//          (also from the web connection threads, with no lock held).
//
// Every text is escaped, the TAPI body and the certificate subject too.
#pragma once

#include "runtime/str.h"

// Message: a MESSAGE outside any dialog. id is the key of the registration
// it came from, empty when none.
void event_message(const str& from, const str& to, const str& type, const str& body, const str& subject,
                   const str& id);
// TAPI: a request with an x-tapi body (sent only when there is a body).
void event_tapi(const str& call_id, const str& body);

// BlackListAdr: address as ip_to_string with brackets; listed true when it was
// just blocked, false when a success released it; reason left out when empty.
// The access list reaches it through net's black_list_adr_hook.
void bus_black_list_adr(const str& address, bool listed, const str& reason);

// FileWritten: a recording is complete on disk.
void event_file_written(const str& file);

// AdminEmail: type is the key name of the setting that governs the mail;
// body and attachment are left out when empty.
void event_admin_email(const str& type, const str& subject, const str& body, const str& attachment);

// DNSResponse: the answer to a DNSRequest; type is the request's record word.
void event_dns_response(const str& name, const str& type, const str& result, const str& arg);

// ReportRejectedCertificate: the subject of a certificate that the TLS layer
// refused, its kind ("rc" a client's, "rs" a server's) and its DER bytes,
// sent as Base64 lines of 72 between "---BEGIN CERTIFICATE---" and
// "---END CERTIFICATE---" lines.
void event_report_rejected_certificate(const str& subject, const str& kind, const str& der);
