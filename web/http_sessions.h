// web/http_sessions.h -- the web sessions: the map of all sessions by their
// 20-character id, creating, refreshing and expiring them, the language
// choice, the access-level checks and the domain guard for administrators'
// requests.
// Owns:    http_session_map, pac_session_count.
// Lock:    ctrl_run_mutex for the map, every session in it and the count.
// Runs on: the web connection threads; expiry on the HTTP worker.
#pragma once

#include <map>

#include "accounts/http_session.h"
#include "runtime/str.h"

class http_request;

extern std::map<str, http_session> http_session_map;
extern int pac_session_count;

// A new session id: 20 characters of 0-9 and a-z from the system's CSPRNG.
str new_http_session_id();
// The session of that id; null when there is none.
http_session* find_http_session(const str& id);
// Setting session_timeout in seconds; 3600 when it is below 1.
int http_session_timeout_seconds();
// Sets the session's "langsel" from setting languages_web and its "lang".
void choose_session_language(http_session& session);
// Sets the session's "langsel", arms its expiry for session_timeout, enters
// it under the id (replacing any entry) and makes it the request's session.
void create_http_session(http_request& request, const http_session& session, const str& id);
// Enters a new session under the id with an expiry of the given seconds.
http_session& add_http_session(const str& id, const http_session& session, int expiry_seconds);
// Re-arms the expiry of the request's session for session_timeout.
void refresh_http_session(http_request& request, const str& id);
// Re-arms the session's expiry for the given seconds.
void arm_http_session_expiry(const str& id, int seconds);
// The expiry callback: logs and erases the session (an unknown id is harmless).
void remove_http_session(const str& id);
void count_http_session_login(const str& type);
void count_http_session_logout(const str& type);
int http_session_count();

bool is_system_admin_session(const http_request& request);
bool is_system_admin_request(const http_request& request);
bool is_admin_session(const http_request& request);

// The first word of the blank-separated list equal to wanted, else the list's
// first word (empty for an empty list).
void choose_web_language(const str& languages, const str& wanted, str& out_language);
// Whether the session may touch the row that parameters[name] names ("id" a
// `users` row, "trunk" a `trunks` row, "dialplan" a `dial_plan` row): level 0
// always; otherwise only a row of the session's own domain. A refusal of an
// existing row of another domain is logged as a warning.
bool check_domain_access(const std::map<str, str>& parameters, const http_session& session, const str& name);
