// apis/csta_requests.h -- the CSTA requests of a web connection, by element
// name: the session requests, the capability and directory queries, the
// monitors, the feature requests and call control; "serviceNotSupported" for
// any other.
// Without a live session started on the connection only the session requests
// and the two fixed capability queries are served; everything else answers
// "invalidSessionID", unless the peer is in setting soap_trusted_ip. A
// session sees only its own domain's devices. A connection whose address has
// been black-listed meanwhile is closed unanswered.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers (web/http_request.h takes it
//          around each CSTA step).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"
#include "web/web_hooks.h"

class http_request;

// The frames answering a known request (the element's local name, any case).
str csta_request(http_request& request, const str& name, const str& header, const str& content);
// The framed "serviceNotSupported" for the request of the header.
str csta_error_reply(const str& header, const str& content);

// The CSTA entries of web_hooks (the others null).
web_hook_table csta_entries();
