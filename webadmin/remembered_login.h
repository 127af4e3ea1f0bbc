// webadmin/remembered_login.h -- the remembered-login cookie: its value
// "<id> <name> <kind> <expiry>.<generation>.<tag>", the tag (HMAC-SHA256 with
// this installation's own key over the session id, the account, the login
// name, the kind, the expiry, the account's generation and its current
// secret), and the per-account generation numbers whose increase ends every
// remembered login of an account.
// Owns:    the installation key (file remembered_logins.key, 0600, made once
//          from the CSPRNG, never logged) and the generation numbers (file
//          remembered_logins.gen), both in the working directory beside certs/.
// Lock:    ctrl_run_mutex, held by the callers (the web login paths).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

struct remembered_cookie {
    str id;                     // 20 characters of 0-9 and a-z
    str name;                   // the login name as typed
    str kind;                   // "administrator", "domain", "user" or "console"
    unsigned expiry = 0;        // seconds since 1970
    unsigned generation = 0;    // of the account when the cookie was made
    str tag;                    // 64 lower-case hex digits
};

// Splits a cookie value (quotes already removed). False unless it has
// exactly the form above: four blank-separated words, every one non-empty
// and free of control bytes, quotes, ';' and ','; an id of 20 characters of
// 0-9 and a-z; decimal expiry and generation of at most ten digits that fit
// 32 bits; a tag of 64 lower-case hex digits.
bool parse_remembered_cookie(const str& value, remembered_cookie& out);
// The value as parse_remembered_cookie reads it back (unquoted).
str format_remembered_cookie(const remembered_cookie& cookie);

// The tag of the cookie for that account (0: the system administrator) and
// the account's current secret, under this installation's key.
str remembered_cookie_tag(const remembered_cookie& cookie, int account, const str& secret);
// Whether the cookie's tag is the one remembered_cookie_tag gives.
bool remembered_cookie_genuine(const remembered_cookie& cookie, int account, const str& secret);

// The account's current generation (0: the system administrator).
unsigned remembered_generation(int account);
// Ends every remembered login of the account made so far.
void end_remembered_logins(int account);

// Forgets the key and generations read (tests; the files stay).
void remembered_login_reset();
