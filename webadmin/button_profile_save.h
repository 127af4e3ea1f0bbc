// webadmin/button_profile_save.h -- saving the keys of a button profile from
// its form or CSV text, choosing the profile of an extension, and sending
// the affected phones their keys again with a check-sync event.
// Owns:    nothing; writes `button_lists`, `buttons` and the extensions'
//          `profile` cells.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads; the messages to the phones are
//          queued on the bus and leave after the request.
//
// User mode (a user session, or the form field mode "user") works only on
// the personal profile of the session's account `id`, made on first use.
#pragma once

#include <map>

#include "runtime/str.h"

struct http_session;

// True when the form works on the session account's personal profile.
bool button_user_mode(const http_session& session, const std::map<str, str>& fields);

// Saves name, keys (fields a<k>, b<k>, c<k>, l<k>; k 0 is a new key) or the
// CSV text `csv` ("number;type;parameter;label" lines) into the profile of
// the form field `button`, or in user mode into the personal profile. A
// profile of another domain than the session's changes nothing (logged).
// CR and LF are taken out of every stored field.
void save_button_profile(http_session& session, const std::map<str, str>& fields);

// The extension of the session's account `id` takes the profile of the form
// field `profile` (empty: none): a shared profile of the account's domain or
// its own personal one; anything else changes nothing. Choosing another
// than the personal profile deletes the personal one.
void choose_button_profile(http_session& session, const std::map<str, str>& fields);

// The account's phones (current plain registrations) get their key list,
// then each one the event "check-sync;reboot=false" without a body.
void send_button_check_sync(int account_id);
