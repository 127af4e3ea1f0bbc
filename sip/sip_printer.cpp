// sip/sip_printer.cpp -- a sip_packet as the text of one transmission. Every
// transmission prints anew: the placeholders depend on the destination. The
// header order is fixed; compact names only with the setting short_header.
//
// Fields are not only parsed text: display names of accounts, bus commands and
// other code set them too, so any of them may hold CR, LF or NUL. Every byte of
// the start line and the head goes through printer::text, which turns those
// into blanks; the only line ends of the head are the ones end_line writes, so
// no field can add a header line or end the head early.
//
// The head is written into one growing byte buffer and the message becomes a
// str once, at the end: appending to a str moves it to a larger block each
// time it outgrows one, and every copy of a field takes the allocator's lock.
#include <cstring>
#include <string>

#include "settings/settings.h"
#include "sip/address_placeholders.h"
#include "sip/sip_packet.h"

namespace {

bool breaks_line(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

// A value holds a placeholder only where it holds a "{".
bool may_hold_placeholder(const str& value)
{
    return value.length() > 0 && memchr(value.data(), '{', (size_t)value.length()) != nullptr;
}

struct printer {
    std::string& out;
    const str& destination;
    sip_transport transport;
    const str& socket_name;

    // A blank in place of each CR, LF and NUL: a folded line reads as one
    // blank too, so the field means what a reader of a folded copy would see.
    void text(const str& value)
    {
        int n = value.length();
        if (n == 0)
            return;
        const char* p = value.data();
        int copied = 0;
        for (int i = 0; i < n; i++) {
            if (!breaks_line(p[i]))
                continue;
            out.append(p + copied, (size_t)(i - copied));
            out.push_back(' ');
            copied = i + 1;
        }
        out.append(p + copied, (size_t)(n - copied));
    }

    // The value with its address placeholders replaced, as text.
    void expanded(const str& value)
    {
        if (may_hold_placeholder(value))
            text(expand_address_placeholders(value, destination, transport, socket_name));
        else
            text(value);
    }

    void end_line() { out.append("\r\n", 2); }

    void line(const char* name, const str& value)
    {
        out.append(name);
        text(value);
        end_line();
    }

    void number(int64_t value) { out.append(std::to_string(value)); }

    void name_addr_lines(const char* name, const std::vector<name_addr>& list)
    {
        for (const name_addr& n : list) {
            out.append(name);
            expanded(n.print());
            end_line();
        }
    }
};

} // namespace

str sip_packet::print(const ip_adr& destination, sip_transport via) const
{
    bool compact = setting_equals_nocase(setting_short_header, str::t);
    std::string out;
    out.reserve(1024);
    printer pr{out, destination.adr, via, socket};
    if (is_request) {
        pr.text(method);
        out.push_back(' ');
        pr.expanded(request_uri.get_text());
        out.append(" SIP/2.0");
    } else {
        out.append("SIP/2.0 ");
        pr.number(code);
        out.push_back(' ');
        pr.text(reason);
    }
    pr.end_line();
    for (const str& v : vias) {
        out.append(compact ? "v: " : "Via: ");
        pr.expanded(v);
        pr.end_line();
    }
    pr.name_addr_lines("Route: ", routes);
    pr.name_addr_lines("Record-Route: ", record_routes);
    pr.name_addr_lines("Path: ", paths);
    pr.line(compact ? "f: " : "From: ", from.print());
    pr.line(compact ? "t: " : "To: ", to.print());
    pr.line(compact ? "i: " : "Call-ID: ", call_id);
    out.append("CSeq: ");
    pr.number(cseq);
    out.push_back(' ');
    pr.text(cseq_method);
    pr.end_line();
    if (is_request) {
        out.append("Max-Forwards: ");
        pr.number(max_forwards);
        pr.end_line();
    }
    pr.name_addr_lines(compact ? "m: " : "Contact: ", contacts);
    for (const sip_header& h : headers) {
        pr.text(h.name);
        out.append(": ", 2);
        pr.expanded(h.value);
        pr.end_line();
    }
    if (!expires.empty())
        pr.line("Expires: ", expires);
    // Keys of SRTP travel only inside TLS, whichever way the message goes.
    bool with_crypto = via.is_tls();
    std::vector<str> parts;
    parts.reserve(sdps.size() + bodies.size());
    int body_length = 0;
    for (const sdp& s : sdps) {
        parts.push_back(expand_address_placeholders(s.print(with_crypto), destination.adr, via, socket));
        body_length += parts.back().length();
    }
    for (const str& b : bodies) {
        parts.push_back(b);
        body_length += b.length();
    }
    if (!content_type.empty())
        pr.line(compact ? "c: " : "Content-Type: ", content_type);
    out.append(compact ? "l: " : "Content-Length: ");
    pr.number(body_length);
    out.append("\r\n\r\n", 4);
    str message(nullptr, (int)out.size() + body_length);
    char* p = message.buffer();
    memcpy(p, out.data(), out.size());
    p += out.size();
    for (const str& part : parts) {
        if (part.length() > 0)
            memcpy(p, part.data(), (size_t)part.length());
        p += part.length();
    }
    return message;
}
