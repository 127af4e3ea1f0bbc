// apis/soap_admin_requests.h -- the SOAP requests that create and delete a
// tenant's objects: domains, extensions, paging groups, dial plans with
// their entries, and trunks, through the routines of the web forms.
// Each takes its caller and the raw content of its request element and
// returns the whole reply envelope; failures are Index 0 or Ok false items
// with a line in the SOAP log. A domain administrator works in its own
// domain only and creates no domain.
// The requests that write into a domain take the domain's exact name while
// there are several domains (the "localhost" fallback only with one).
// Owns:    nothing; writes `domains`, `users`, `extensions`, `hoots`,
//          `dial_plan`, `dial_plan_entry` and `trunks` rows through their
//          owners.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "apis/soap_dispatch.h"
#include "runtime/str.h"

// Index: the new domain, `users`, `dial_plan` or `trunks` row.
str api_create_domain(const soap_caller& caller, const str& content);
str api_create_extension(const soap_caller& caller, const str& content);
str api_create_paging(const soap_caller& caller, const str& content);
str api_create_dialplan(const soap_caller& caller, const str& content);
str api_create_trunk(const soap_caller& caller, const str& content);
// Ok: whether something was deleted (DeleteDialplan: one Ok per plan).
str api_delete_extension(const soap_caller& caller, const str& content);
str api_delete_paging(const soap_caller& caller, const str& content);
str api_delete_dialplan(const soap_caller& caller, const str& content);
str api_delete_trunk(const soap_caller& caller, const str& content);

// The replies of a refused request: the same as a failed one.
str api_create_domain_refused();
str api_create_extension_refused();
str api_create_paging_refused();
str api_create_dialplan_refused();
str api_create_trunk_refused();
str api_delete_extension_refused();
str api_delete_paging_refused();
str api_delete_dialplan_refused();
str api_delete_trunk_refused();
