// webadmin/login_names.h -- from what a browser or a phone presents to an
// account: full addresses from login names, the host name of a Host header,
// the administrator's password check and the credentials of a request (client
// certificate or HTTP Basic).
// Owns:    nothing; reads `domains`, `users`, `extensions` and `macs`.
// Lock:    ctrl_run_mutex, held by the callers; authenticate_request releases
//          it during its pause.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// A Host header's host name: without ":port", an IPv6 literal without its
// brackets.
str host_name_of(const str& host);

// The address user@domain to look an account up by: a name with '@' as it
// stands; a name of at most five characters in the given domain; a longer
// name as a telephone number of the first domain that has an account with it.
str login_to_address(const str& name, const str& domain_name);

// The secret that the domain's provisioning password gives for a login name:
// empty unless the name is longer than five characters, holds no domain part,
// and the domain's `prov_pass` is set and is not the shipped default.
str domain_login_secret(int domain_id, const str& login_name);

// Whether the typed password is the administrator's (setting pw_pass, the MD5
// hex of the password). An empty pw_pass takes only the empty password, and
// only from 127.0.0.1 or ::1.
bool admin_password_matches(const http_request& request, const str& typed);

// False while a failed login of the same address and account (the key of
// webadmin/login_guard.h) pays its pause: the try is counted, the request
// marked refused, and the caller answers it at once as a wrong password,
// without looking at its password.
bool login_may_try(http_request& request, const str& account_key);
// Marks the request refused, counts the failure of its address and account
// and pauses the request for five seconds with the lock released. A refused
// request sends nothing that would count as a success.
void refuse_login(http_request& request, const str& account_key);
// A successful login: clears the address's count of failed web logins.
void login_succeeded(http_request& request);

// The credentials of the request: the client certificate of an HTTPS
// connection, else the Basic value of authorization (the header's value).
// Writes the account and domain as far as they were found (0 otherwise).
// A refusal is counted and pauses five seconds unless the login name was
// empty; a try while the pair pauses is refused at once.
bool authenticate_request(http_request& request, const str& authorization, int& out_account, int& out_domain);
