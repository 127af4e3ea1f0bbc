// apis/soap_request_scope.h -- what the administration and account requests
// share: their parameters by lower-cased name, the domain a request names
// as far as the caller reaches, and the line of an invalid request.
// A domain administrator (a session of level 1 from an untrusted address)
// reaches its own domain only; a system administrator and a trusted peer
// reach every domain.
// Owns:    nothing; reads `domains`, `domain_alias`, `users`, `user_alias`.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "apis/soap_dispatch.h"
#include "runtime/str.h"

// The child elements of raw content by lower-cased local name, entities
// decoded; a later one of the same name replaces the earlier one.
std::map<str, str> soap_parameter_map(const str& content);
// The value of the name in the map; empty when it is missing.
str soap_parameter(const std::map<str, str>& parameters, const char* name);

// "<Ok>true</Ok>" or "<Ok>false</Ok>".
str soap_ok_item(bool ok);

// "Invalid SOAP message" with the request's content (secrets masked).
void soap_log_invalid(const str& content);

// How a request uses the domain it names: a read falls back to the domain
// of "localhost" for a name no domain carries; a write does so only while
// there is one domain, so that a typing error never lands in the default
// domain of a system with several.
enum class soap_domain_use { read, write };
// The domain of the name, 0 when there is none, -1 when the caller may not
// reach it (logged here).
int soap_domain(const soap_caller& caller, const str& name, soap_domain_use use);
// Whether the caller reaches the domain; a refusal is logged with what.
bool soap_caller_reaches(const soap_caller& caller, int domain_id, const str& what);
// Whether the caller may write the `users` column: a domain administrator
// may not write those that tie an account to its domain and its detail row
// (domain, id, type, alias), which would reach into another domain, nor the
// prepaid credit, which only those who may run AddCredit change.
bool soap_may_write_user_column(const soap_caller& caller, const str& name);
// The account of an address "user@host" in the domain of the host, named
// for a write (no other domain is searched); 0 when there is none, -1 when
// the caller may not reach it (logged here).
int soap_account_by_address(const soap_caller& caller, const str& address);
