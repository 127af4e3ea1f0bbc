// tests/sip/sip_message_check.h -- a test oracle: whether a received message is
// well-formed (a start line of the right shape, token header names without
// control bytes, the headers every request and response carries, RFC 3261
// 8.1.1, and a Content-Length that is a number, agrees with itself and is not
// more than the body that arrived). The daemon's receive path rejects nothing
// on these grounds; the torture test and the SIP message fuzz program ask it
// what a strict reader would say of what the parser made of the input.
#pragma once

#include "runtime/quoting.h"
#include "runtime/str.h"
#include "sip/sip_header_lines.h"
#include "sip/sip_packet.h"

// Empty when the message is well-formed; otherwise a short reason ("no Via",
// "bad Content-Length", ...). stream: it came over TCP or TLS, where a
// Content-Length is required.
#include "runtime/quoting.h"
#include "sip/sip_header_lines.h"

namespace sip_message_check_detail {

inline bool all_digits(const str& text)
{
    if (text.empty() || text.length() > 9)
        return false;
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

// Control bytes other than tab, CR and LF have no place in a message head.
inline bool has_stray_bytes(const str& head)
{
    const u8* p = head.bytes();
    for (int i = 0; i < head.length(); i++)
        if ((p[i] < 32 && p[i] != '\t' && p[i] != '\r' && p[i] != '\n') || p[i] == 127)
            return true;
    return false;
}

inline const char* start_line_fault(const str& line)
{
    str first = line.field(0, ' ');
    if (first == "SIP/2.0") {
        str code = line.field(1, ' ');
        uint32_t value = 0;
        if (code.length() != 3 || !read_sip_number(code, 699, value) || value < 100)
            return "bad status code";
        return nullptr;
    }
    if (first.empty() || !is_token(first))
        return "bad method";
    str uri = line.field(1, ' ');
    if (uri.empty() || uri.find(":") <= 0)
        return "bad Request-URI";
    if (line.field(2, ' ') != "SIP/2.0" || !line.field(3, ' ').empty())
        return "bad SIP version";
    return nullptr;
}

// What the head says beyond the parsed fields: the header names, every
// Content-Length (all must agree and fit the body that arrived), the CSeq and
// Max-Forwards as written.
inline const char* head_fault(const str& after_start_line, bool stream, const sip_packet& m)
{
    header_line_reader reader(after_start_line);
    str name, value;
    bool seen = false;
    int length = 0;
    str cseq;
    while (reader.next(name, value)) {
        if (!is_token(name))
            return "bad header name";
        if (name.equals_nocase(c_cseq)) {
            cseq = value;
        } else if (name.equals_nocase(c_max_forwards)) {
            if (!all_digits(value))
                return "bad Max-Forwards";
        } else if (name.equals_nocase(c_content_length) || name.equals_nocase(c_l)) {
            if (!all_digits(value))
                return "bad Content-Length";
            if (seen && value.to_int() != length)
                return "conflicting Content-Length";
            seen = true;
            length = value.to_int();
        }
    }
    const str& body = reader.rest();
    if (has_stray_bytes(after_start_line.left(after_start_line.length() - body.length())))
        return "stray bytes";
    if (!seen && stream)
        return "no Content-Length";
    if (seen && length > body.length())
        return "body shorter than Content-Length";
    str number, method, rest;
    split_cseq(cseq, number, method, rest);
    uint32_t cseq_number = 0;
    if (!read_sip_number(number, cseq_max, cseq_number) || method.empty() || !rest.empty())
        return "bad CSeq";
    if (m.is_request && m.cseq_method != m.method)
        return "CSeq method differs";
    return nullptr;
}

}  // namespace sip_message_check_detail


inline str sip_message_fault(const sip_packet& m, bool stream)
{
    using namespace sip_message_check_detail;
    if (m.text.empty())
        return "empty message";
    str rest = m.text;
    str start = rest.get_line();
    if (has_stray_bytes(start))
        return "stray bytes";
    if (const char* fault = start_line_fault(start))
        return fault;
    if (const char* fault = head_fault(rest, stream, m))
        return fault;
    if (m.vias.empty())
        return "no Via";
    if (m.from.uri().get_text().empty())
        return "no From";
    if (m.to.uri().get_text().empty())
        return "no To";
    if (m.call_id.empty())
        return "no Call-ID";
    return str();
}
