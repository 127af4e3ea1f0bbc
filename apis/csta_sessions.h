// apis/csta_sessions.h -- CSTA application sessions: logging in with an
// extension's web credential (StartApplicationSession), their durations and
// expiry (ResetApplicationSessionTimer, StopApplicationSession), and the way
// an event frame reaches the connection that started a session.
// A session is bound to the connection object that started it by that
// object's serial (web/connection_events.h), never by a socket number: once
// the connection has closed, its events are dropped with a log line, while
// the session itself lives on until it expires or is stopped.
// The sessions are kept apart from the web sessions, so a session id can
// never be presented as a web login cookie.
// Owns:    csta_sessions, each session's expiry timer.
// Lock:    ctrl_run_mutex, held by every caller (the CSTA steps of the web
//          connection threads, the HTTP worker for expiry and bus events).
// Runs on: the web connection threads and the HTTP worker.
#pragma once

#include <cstdint>
#include <map>

#include "runtime/str.h"
#include "runtime/timeout.h"

class http_request;

struct csta_session {
    int domain = 0;             // the domain the login named
    int account = 0;            // the extension that logged in
    str login_name;             // the user name exactly as sent
    uint64_t connection = 0;    // serial of the connection that started it
    timeout expiry;             // removes the session when it fires
};

extern std::map<str, csta_session> csta_sessions;

// The session of that id; null when there is none.
csta_session* find_csta_session(const str& id);
// The session that the connection last started, while it lives; null otherwise.
csta_session* connection_csta_session(const http_request& request);

// The duration in seconds for a requested text: setting nat_tcp when it is
// empty, the number otherwise, at most nat_tcp (no lower bound).
int csta_session_duration(const str& requested);

// The three session requests: each returns the reply frame for the request
// of the header, with the raw content of its element.
str csta_start_application_session(http_request& request, const str& header, const str& content);
str csta_stop_application_session(const str& header, const str& content);
str csta_reset_application_session_timer(const str& header, const str& content);

// Ends the session (its expiry callback, and StopApplicationSession);
// an unknown id is logged.
void csta_remove_session(const str& id);
// Hands the whole frame to the live connection of the session; without one
// the frame is dropped with a log line.
void csta_send_event(const str& session_id, const str& frame);
// Ends every session (tests).
void csta_clear_sessions();
