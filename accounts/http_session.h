// accounts/http_session.h -- the web session record: a login's access level,
// its session variables and the arguments of its current request. The web
// server keeps them in http_session_map (web/http_sessions.h); the account
// and domain forms read their inputs ("id", "domain") from it and leave their
// outcome flags there, so it lives where those forms can include it. Callers
// that are not web requests (start-up, imports) make one of their own.
// Owns:    nothing beyond each session's own fields.
// Lock:    ctrl_run_mutex for every session in the web server's map.
// Runs on: the web connection threads and the HTTP worker; any thread for a
//          session of its own.
#pragma once

#include <map>
#include <set>

#include "runtime/str.h"
#include "runtime/time.h"
#include "runtime/timeout.h"

struct http_session {
    int level = 4;                      // 0 system admin, 1 domain admin, 2 user, 3 console, 4 none
    str page;                           // the page that the session's last request named
    std::map<str, str> variables;       // login data and page state, by name
    std::map<str, str> arguments;       // the parameters of the current request
    timeout expiry;                     // removes the session when it fires
    std::set<int> watched_accounts;     // accounts shown on the session's console
    rtimestamp created;
    rtimestamp last_full_state;         // when the console last fetched its full state
    str pending_extensions;             // console updates queued by the long-poll waiters
    str pending_calls;
    str pending_orbits;
    bool notification_pending = false;

    // The variable as a number; 0 when it is missing (nothing is added).
    int number(const str& name) const
    {
        auto it = variables.find(name);
        return it == variables.end() ? 0 : it->second.to_int();
    }
    // The variable's text; empty when it is missing (nothing is added).
    str variable(const str& name) const
    {
        auto it = variables.find(name);
        return it == variables.end() ? str() : it->second;
    }
};
