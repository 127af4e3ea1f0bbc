// accounts/destination_uri.h -- the SIP URI that a dialled name or number
// stands for: every script that turns what a caller typed into a destination
// (and the dial plan, which matches against it) goes through it.
// Owns:    nothing; reads `domains`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// A text with a user part, "@" and a non-empty host is taken as it stands
// ("sip:" put first when it has no scheme); any other text becomes the user
// part of a "sip:" URI at the domain's name. The URI's text.
str make_destination_uri(const str& number, int domain_id);
