// corebus/dns_request_command.h -- DNSRequest: a DNS lookup on the
// application's behalf through the core's resolver, answered by DNSResponse.
// Owns:    nothing; the state of a lookup travels in its resolver callback.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher or the
//          resolver's callback); the resolver guards its cache itself.
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// How often a lookup whose answer never reached the cache is asked again
// before DNSResponse goes out with what the cache holds (possibly nothing):
// an answer the cache refuses would otherwise loop for ever.
constexpr int dns_request_max_repeats = 3;

// The raw inner text of the command: Adr, Type ("srv" SRV, "naptr" NAPTR,
// anything else, case-sensitively, A) and Arg, which comes back unchanged.
// A cached answer is posted before this returns; otherwise a query starts.
void soap_dns_request(const str& content);

// The resolver's callback when the query of a DNSRequest ends: attempt is
// the number of queries made so far, a blank and the type text; name is the
// Adr as the command gave it.
void soap_dns_request_answered(const str& attempt, const str& name, const str& arg);
