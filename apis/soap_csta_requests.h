// apis/soap_csta_requests.h -- the CSTA requests that come inside a SOAP
// body: click-to-dial (MakeCall), directed pickup, clearing and transferring
// a call, and an extension's do-not-disturb and forwarding. Parameters are
// the body element's direct children as text; every answer is a whole SOAP
// envelope with a csta-prefixed response or a fault (500) that carries the
// CSTA error value. The feature requests share their logic with the CSTA
// connection's (apis/csta_feature_requests.h).
// Who reaches which device: a trusted peer and a system administrator every
// one, a domain administrator those of the own domain, users and consoles
// their own account only (the consoles' call, hang-up and pick-up come this
// way through the AJAX "csta" action); a refusal answers the request's first
// fault and is logged. While more than one domain exists, a device whose
// domain part names no domain is not taken to the default domain by the
// requests that change something: "invalidDeviceID".
// Owns:    nothing; writes extension features, starts and ends calls.
// Lock:    ctrl_run_mutex, held by the callers (the SOAP dispatcher).
// Runs on: the web connection threads.
#pragma once

#include "apis/soap_dispatch.h"
#include "runtime/str.h"

void csta_soap_make_call(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_clear_call(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_directed_pickup(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_transfer_call(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_get_dnd(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_set_dnd(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_get_forwarding(const soap_caller& caller, const str& content, soap_answer& answer);
void csta_soap_set_forwarding(const soap_caller& caller, const str& content, soap_answer& answer);
