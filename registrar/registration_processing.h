// registrar/registration_processing.h -- the application's half of
// registration: the answers to the core's GetRegisterPolicy and
// RegisterRequest, the refreshes (RRU) and expiries (RegisterExpires), and
// the `registrations` row of every binding and subscription.
// Owns:    registration_limits (the application's lower and upper
//          expiry limits, reloaded at each row write).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (the drain of ctrl_queue).
//
// A row's `date` is its expiry on the monotonic clock (16 hex digits of the
// rtimestamp); `ad` the same on the wall clock, written only when
// `save_registration` is "true": that write stores the row file, which the
// table store flushes with the other files of a short window.
// Who may bind or watch whom: a binding and an "x-tapi" subscription need the
// To account to be the From account, unless the From extension's `admin` is
// "true"; the other packages need may_watch_dialog (To, From). Every refusal
// answers with its code and leaves the table as it was.
#pragma once

#include "registrar/registration_event_types.h"
#include "runtime/str.h"

struct registration_expiry_limits {
    int lower = 0;
    int upper = 0;
};
extern registration_expiry_limits registration_limits;

// Answers the RegisterRequest with exactly one RegisterResponse and keeps
// the row; a new subscription then gets its first notification.
void process_register_request(const register_request_event& event);
// RRU: the refresh of an unchanged binding; the CSeq is not used.
void set_min_expires(const str& call_id, unsigned cseq, const str& expires, const str& body);
// RegisterExpires: the core dropped the binding.
void on_registration_expired(const str& call_id);
// Answers the GetRegisterPolicy with one SetRegisterPolicy.
void answer_register_policy(const register_policy_event& event);
// Logs or mails the change as the account's extension asks (`log_register`:
// a log level, "email_admin", "email_user" or "email_both").
void notify_registration_change(int account_id, const str& text);
// True when notify_registration_change would log or mail anything for the
// account: callers make the text only then.
bool registration_change_wanted(int account_id);
// True when one of the comma-separated items, cut at its first ";" and
// trimmed of blanks, equals the value without regard to case; the scan stops
// at the first empty item.
bool header_list_contains(const str& text, const str& value);
