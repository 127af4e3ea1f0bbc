// accounts/http_session.h -- the web session record: a login's access level
// (the named levels and each one's start page are here too), its session
// variables and the arguments of its current request. The web server keeps
// them in http_session_map (web/http_sessions.h); the account and domain
// forms read their inputs ("id", "domain") from it and leave their outcome
// flags there, so it lives where those forms can include it. Callers that are
// not web requests (start-up, imports) make one of their own.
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

// The access of a web session. The numbers are the ones the pages'
// permission test and the remembered-login cookies count by: a lower level
// may do more.
enum session_level : int {
    level_system_admin = 0,
    level_domain_admin = 1,
    level_user = 2,
    level_console = 3,
    level_none = 4,                     // not logged in
};

// The page each logged-in level starts on, by level.
inline constexpr const char* session_start_pages[level_none] = {"reg_index.htm", "dom_index.htm", "usr_index.htm",
                                                                "usr_monitor.htm"};

// The start page of a level; empty for level_none and other numbers.
inline str session_start_page(int level)
{
    return level >= level_system_admin && level < level_none ? str(session_start_pages[level]) : str();
}

struct http_session {
    int level = level_none;             // a session_level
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
