// accounts/domains.h -- the tenants (domains) and the names they are known by.
// Owns:    nothing; reads the tables `domains` and `domain_alias`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// A domain is a `domains` row (its id is the domain_id, 0 for none); each of its
// names is a `domain_alias` row holding the name in lower case. The `name`
// column carries no index, so a lookup by name walks the names.
#pragma once

#include "runtime/str.h"

// The domain that carries the name (ASCII case ignored); a name no domain
// carries gives the domain that owns "localhost" (the default domain) when
// there is one; the empty name gives 0.
int find_domain(const str& name);
// The domain that carries the name (ASCII case ignored), with no fallback.
// Creating a domain checks its names with it, and so do requests that write
// into one domain of several.
int find_domain_exact(const str& name);
// The `name` cell of the domain (its primary name); empty when there is none.
str get_domain_name(int domain_id);
// All names of the domain joined by single spaces, in the table's order.
str get_domain_alias_names(int domain_id);
