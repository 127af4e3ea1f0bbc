// sip/sip_header_lines.h -- reading the header lines of a SIP message text:
// folded lines joined, each line cut into name and value. The parser and the
// message check read headers the same way through it.
// Owns:    nothing global.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// One line of a text as str::get_line cuts it, by offsets into p[0, n): the
// line's bytes are [from, text_end) and the next line starts at next. CR, LF,
// CR LF and LF CR each end one line.
struct line_cut {
    int text_end;
    int next;
};
line_cut cut_line(const char* p, int n, int from);

// Reads by offsets into the text and makes a name and a value slice per line,
// so a header costs two slices, not a copy of each step.
class header_line_reader {
public:
    // The text after the start line.
    explicit header_line_reader(const str& rest) : work(rest) {}
    // The next header line, folded lines joined without separator; false at the
    // empty line or the end of the text (rest() is then the body).
    bool next(str& name, str& value);
    str rest() const { return work.substr(at); }

private:
    str work;
    int at = 0;                 // offset in work of the next unread line
    int pending_from = 0;       // the pending line, a slice of work ...
    int pending_to = 0;
    str folded;                 // ... or this text when continuations joined it
    bool is_folded = false;
    bool has_pending = false;
    bool done = false;
};

// Name and value of one header line: the name ends at the first colon after
// any colons that open the line, the value starts after that run of colons;
// both trimmed of blanks, tabs, CR and LF. No colon: all name, no value.
void cut_header_line(const str& line, str& name, str& value);

// RFC 3261 8.1.1.5: a CSeq number is below 2^31.
const uint32_t cseq_max = 0x7FFFFFFF;

// The value of a text made only of decimal digits (at least one, leading zeros
// allowed) when it is at most max; false for any other text and for a value
// above max, which is never wrapped. The numbers of the start line and the CSeq.
bool read_sip_number(const str& text, uint32_t max, uint32_t& out_value);

// Number and method of a CSeq value, split at blanks and tabs (RFC 3261 20.16:
// LWS between them); out_rest is what follows the method.
void split_cseq(const str& value, str& out_number, str& out_method, str& out_rest);
