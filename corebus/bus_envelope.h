// corebus/bus_envelope.h -- the envelope of every bus text, the core's wrapper
// for its events, element names without prefix, and bus texts fit for a log.
// Owns:    the envelope pieces and the two namespace URIs (read only).
// Lock:    none: send_sns_event keeps no state; posting locks ctrl_queue_mutex.
// Runs on: any thread.
//
// A bus text is one SOAP 1.1 envelope on one line: the opening tag with the
// two namespaces, "<env:Body>", one "sns:" element, "</env:Body>", and
// "</env:Envelope>" with CR LF, the text's only line end.
#pragma once

#include "runtime/str.h"

// The SOAP 1.1 envelope namespace and the bus vocabulary's own; both halves
// write the same texts and neither reader compares them.
extern const str bus_envelope_namespace;
extern const str bus_namespace;

// Wraps a body element in the envelope: "<env:Body/>" when the body is empty.
str bus_event_envelope(const str& body);
// Wraps a body element in the envelope, always with the "<env:Body>" pair:
// the form the application writes for its commands.
str bus_command_envelope(const str& body);

// The envelope up to and with "<env:Body>", for a body written straight
// after it; bus_close_envelope then adds "</env:Body>" and the end. The text
// is built in one buffer, not as a body copied into an envelope.
str bus_envelope_start();
void bus_close_envelope(str& text);

// Wraps the body element (bus_event_envelope) and posts it to the application.
void send_sns_event(const str& body);

// The part after the first run of ':' when there is one, else the whole name:
// "sns:Reset" -> "Reset", "Body" -> "Body".
str xml_local_name(const str& name);

// The text with the content of every element whose local name is "Password"
// replaced by asterisks, for log lines and traces of bus texts.
str bus_text_for_log(const str& text);
