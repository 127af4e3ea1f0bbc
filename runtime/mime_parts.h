// runtime/mime_parts.h -- building MIME multipart bodies: boundaries,
// delimiter lines, part heads and parts. The email composers and the SIP
// NOTIFY bodies of the registrar use them (the splitter is runtime/multipart.h).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
//
// Order for one part: append_mime_boundary, any extra head lines with
// append_mime_header, then append_mime_part (its Content-Type line closes the
// head). After the last part, append_mime_end.
#pragma once

#include "runtime/str.h"

// A new boundary: "b-" and 26 characters of digits and lower-case letters.
str make_mime_boundary();
// Appends "--", the boundary and CR LF.
void append_mime_boundary(str& body, const str& boundary);
// Appends "--", the boundary, "--" and CR LF.
void append_mime_end(str& body, const str& boundary);
// Appends name, ": ", value and CR LF.
void append_mime_header(str& body, const str& name, const str& value);
// Appends "Content-Type: " type CR LF, CR LF and the part. Verbatim parts
// (lines false) are followed by one CR LF; text parts are copied line by line
// (a line ends at CR, LF, CR LF or LF CR) with CR LF after every line, then
// one more CR LF. Dots are not stuffed here: the SMTP client does that on the
// wire, so a line "." stays ".".
void append_mime_part(str& body, const str& content_type, const str& part, bool lines);
