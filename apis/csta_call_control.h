// apis/csta_call_control.h -- the CSTA call control requests of the web
// connections: place a click-to-dial call, answer, clear, hold and take
// back, alternate, reconnect, consult, transfer in one step and deflect.
// Each reads its parameters (by local name, any case, any prefix; a
// connection by its callID and deviceID children), checks the device and the
// legs through apis/csta_call_actions.h and acts on the call model; the
// events that follow come from the legs' state changes (apis/csta_call_events.h).
// A device outside domain (when that is not 0) is unknown. TransferCall of a
// consultation, GenerateDigits and DirectedPickupCall answer
// "serviceNotSupported". Every request gets exactly one reply frame; nothing
// is logged.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Each returns the reply frame for the request of the header, with the raw
// content of its element.
str csta_make_call(const str& header, const str& content, int domain);
str csta_answer_call(const str& header, const str& content, int domain);
str csta_clear_connection(const str& header, const str& content, int domain);
str csta_hold_call(const str& header, const str& content, int domain);
str csta_retrieve_call(const str& header, const str& content, int domain);
str csta_alternate_call(const str& header, const str& content, int domain);
str csta_reconnect_call(const str& header, const str& content, int domain);
str csta_consultation_call(const str& header, const str& content, int domain);
str csta_transfer_call(const str& header, const str& content, int domain);
str csta_single_step_transfer_call(const str& header, const str& content, int domain);
str csta_deflect_call(const str& header, const str& content, int domain);
str csta_generate_digits(const str& header, const str& content, int domain);
str csta_directed_pickup_call(const str& header, const str& content, int domain);
