// calls/sns_bus.h -- the application's end of the internal bus: the envelope
// of the texts it writes and the dispatcher of the texts the core posts.
// Owns:    the envelope words, the event names and the table that maps them
//          to their handlers (all read only).
// Lock:    dispatch_sns_event runs with ctrl_run_mutex held (tiller_soap holds
//          it for the whole drain); the handlers rely on it.
// Runs on: the HTTP worker (http_thread_queue); soap_envelope on any thread.
//
// The application writes the same envelope as the core (corebus/bus_envelope.h)
// and always with the "<env:Body>" pair, an empty body included.
#pragma once

#include "runtime/str.h"

// The envelope around one body element, CR LF its only line end.
str soap_envelope(const str& body);

// "true" or "false", the boolean form of every bus field.
str bool_text(bool value);

// Reads one event text and runs the handler of each event in each Body, in
// document order. A text whose root is not an Envelope is logged (category 9,
// level 5) and dropped; unknown events are dropped without a line.
void dispatch_sns_event(const str& text);
