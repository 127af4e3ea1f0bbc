// apis/soap_account_requests.h -- the SOAP requests on single accounts while
// the system runs: counting and listing registrations, agents logging into
// and out of ACD queues, prepaid credit, one setting of an extension set or
// reset (with its phones told), and the transfer of a user's call.
// Each takes its caller and the raw content of its request element and
// returns the whole reply envelope, except CountRegistrations, whose bare
// reply element is the whole answer. A domain administrator reaches the
// accounts of its own domain only; the requests that write take the
// domain's exact name while there are several domains.
// Owns:    nothing; reads `registrations`, `legs`, `dial_plan`; writes
//          `users`, `domains` and `extensions` cells through their owners.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads. Phones and calls are told over the
//          bus; no reply waits for them.
#pragma once

#include "apis/soap_dispatch.h"
#include "runtime/str.h"

// Result: the plain registrations (no subscriptions) of an account, a
// domain or the system; no Result for an unknown domain or account.
str api_count_registrations(const soap_caller& caller, const str& content);
// The account's registrations and subscriptions with Type, Target, Contact
// and Device, their texts escaped.
str api_get_registrations(const soap_caller& caller, const str& content);
// Ok: what acd_agent_login / acd_agent_logout said.
str api_agent_login(const soap_caller& caller, const str& content);
str api_agent_logout(const soap_caller& caller, const str& content);
// Ok and CreditBalance: the account's (or without Extension the domain's)
// credit plus the signed decimal Amount.
str api_add_credit(const soap_caller& caller, const str& content);
// Ok: one parameter of the extension "user@domain" written (a column of
// `extensions` or `users`, "add-credit", "dial_plan" by plan name) or the
// "check-sync" event sent to its phones.
str api_set_extension_parameter(const soap_caller& caller, const str& content);
// Ok: the extension back to its defaults, passwords kept unless KeepPassword
// is other than "true".
str api_reset_extension_parameter(const soap_caller& caller, const str& content);
// Always the empty reply: the call of User is transferred to Destination as
// if the user's phone had sent a REFER.
str api_refer_call(const soap_caller& caller, const str& content);

// The replies of a refused request: the same as a failed one.
str api_count_registrations_refused();
str api_get_registrations_refused();
str api_agent_login_refused();
str api_agent_logout_refused();
str api_add_credit_refused();
str api_set_extension_parameter_refused();
str api_reset_extension_parameter_refused();
str api_refer_call_refused();
