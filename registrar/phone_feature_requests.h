// registrar/phone_feature_requests.h -- what a phone that takes button lists
// asks for with a MESSAGE of type "application/x-buttons" to one of its
// domain's feature codes: seizing and releasing a shared CO line, switching
// do-not-disturb, logging in and out of ACD queues, setting and clearing the
// call forwarding.
// Owns:    nothing: a seizure lives in the line's `colines` row (`user` the
//          seizing account, `ts` the monotonic time as u64_to_hex), in memory.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (the bus event Message).
//
// A code matches only when it is not empty: a domain that leaves a code
// empty keeps its other codes usable. The codes are tested in a fixed order,
// prefixes (seize, unseize, agent) before whole texts, so a code that begins
// with another is taken as the other followed by a name.
#pragma once

#include "runtime/str.h"

// Carries out the request in the To (a name-addr; its user part is the
// dialled text) of a MESSAGE from the registration's phone; registration 0 or
// a row that does not exist does nothing, and so does a text that matches no
// code, without a log line. From and body are not used.
void handle_registration_feature_code(int registration_row, const str& from, const str& to, const str& body);

// Marks the CO line of the line account named in the domain as seized by the
// registration's account (`fuser`) now, and publishes the line account. Only
// an account of type "colines" names a line: another name logs "Seize line:
// Cannot find line %s" (category 3, level 5) and changes nothing. A line
// seized by another account is taken over.
void seize_line(int domain_id, int registration_row, const str& line_name);
