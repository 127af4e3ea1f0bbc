// apis/csta_frames.h -- the CSTA message frame (two zero bytes, the 16-bit
// big-endian length of the whole frame, a 4-character invoke id, one XML
// document), the namespaces and declarations of the bodies, the error reply,
// and the reading of a request's parameters.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread, on its own values.
#pragma once

#include <map>

#include "runtime/str.h"

// The default namespaces of the bodies.
extern const char* const csta_ed4_namespace;
extern const char* const csta_ed3_namespace;
// The application-session namespace, with the schema-instance prefix declared.
extern const char* const csta_session_namespace;
// The XML declarations, with upper- and lower-case encoding names.
extern const char* const csta_declaration;
extern const char* const csta_declaration_lower;

// The invoke id of every event frame and of the device list.
extern const char* const csta_event_invoke_id;

// The largest frame the 16-bit length can describe.
const int csta_frame_limit = 65535;

// The frame of an XML text under the invoke id (its first four characters).
str csta_frame(const str& invoke_id, const str& xml);
// The invoke id of an 8-byte request header.
str csta_invoke_id(const str& header);
// The framed error reply (CSTAErrorCode holding the value in `operation`) for
// the request of the header.
str csta_error_reply_frame(const str& header, const str& value);
// The framed positive acknowledgement: the empty reply element in the
// Edition 4 namespace.
str csta_positive_reply_frame(const str& header, const char* element);

// The parameters of a request element's raw content: every element by its
// local name in lower case, with its text decoded; elements that hold
// elements are entered too (a few levels deep), so nested parameters are
// found by their own names. A later element of a name wins.
void csta_read_parameters(const str& content, std::map<str, str>& out);
// The value of a parameter read that way (empty when absent); name in lower case.
str csta_parameter(const std::map<str, str>& parameters, const char* name);
