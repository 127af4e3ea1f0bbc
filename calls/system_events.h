// calls/system_events.h -- the handlers of the core's events that are about
// no call leg and no registration binding: black-listed addresses, trunk
// status, administrator mails, written files, TAPI requests, out-of-dialog
// messages, DNS answers, password requests and rejected certificates.
// Owns:    rtp_timeout_count, call_timeout_count (from process start, never
//          reset); everything else they change lives in the tables
//          `accesslist`, `trunks` and `certificates`, the network layer's
//          access list, and the work of the functions they call.
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/str.h"

// AdminEmail events of the types email_rtp_timeout and email_call_timeout,
// counted even when the setting keeps the mail back. Written only on the HTTP
// worker; the SNMP agent reads them from its own thread.
extern std::atomic<int32_t> rtp_timeout_count;
extern std::atomic<int32_t> call_timeout_count;

// Each takes the event element's raw content, entities still escaped, reads
// its fields by local name (the last child of a name wins) and acts once.

// Adr, State (true in any case; true when missing), Reason: a mail to the
// administrators, the address black in the access list and its `accesslist`
// row (one per address and prefix length) renewed. State false, or an Adr
// that is no IP address (logged), does nothing. At most
// black_list_automatic_row_limit automatic rows (those with an expiry) stay:
// a new one replaces the oldest. At most one mail goes out each
// black_list_mail_interval_ms; the addresses listed meanwhile wait for one
// mail that names them all, sent by a timer on the HTTP worker.
void soap_black_list_adr(const str& content);
const int black_list_automatic_row_limit = 1000;
const int black_list_mail_interval_ms = 60000;
// The addresses waiting for the next mail; the reset forgets them and the
// time of the last mail (tests).
int black_list_unmailed_count();
void black_list_mail_reset();
// Trunk (row id), Message, Minor, Report: keeps `status` and `minor` of the
// trunk's row without sending the trunk to the core again, and mails the
// change and the registration metrics as the row's `send_email` asks.
void soap_trunk_status(const str& content);
// Subject, Body, Attachment, Type (a setting key): the mail of that setting.
void soap_admin_email(const str& content);
// File: the follow-up of a recording file (send_recording_email).
void soap_file_written(const str& content);
// Call-ID, State: a TAPI request of the registration with that Call-ID.
void soap_tapi(const str& content);
// From, To, Type, Body, Subject, Id: a configuration message, a button press
// or an instant message from the registration named by Id.
void soap_message(const str& content);
// The application sends no DNSRequest: the answer is read and dropped.
void soap_dns_response(const str& content);
// Index, User, Domain: answers SendPassword with the account's SIP password,
// or with the Index alone when there is no such account.
void soap_request_password(const str& content);
// Subject, Type, Certificate: a certificate that failed verification, kept
// as a row for manual approval unless one of that subject and type exists.
void soap_report_rejected_certificate(const str& content);
