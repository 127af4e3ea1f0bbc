// web/form_origin.h -- whether a request that may change something came from
// a page of this server: its Origin (else its Referer) names the Host
// header's host[:port], or it carries neither. Form actions and the
// click-to-dial page of a session run only then.
// Owns:    nothing.
// Lock:    none of its own (reads the request's head only).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// host[:port] of an Origin or Referer value ("scheme://host[:port][/path]").
str origin_host(const str& value);
// True when neither header is given or the first given names this host; a
// refusal logs one line.
bool form_origin_allowed(const http_request& request);
