// sip/sip_printer.cpp -- a sip_packet as the text of one transmission. Every
// transmission prints anew: the placeholders depend on the destination. The
// header order is fixed; compact names only with the setting short_header.
//
// Fields are not only parsed text: display names of accounts, bus commands and
// other code set them too, so any of them may hold CR, LF or NUL. Every byte of
// the start line and the head goes through printer::text, which turns those
// into blanks; the only line ends of the head are the ones end_line writes, so
// no field can add a header line or end the head early.
#include "settings/settings.h"
#include "sip/address_placeholders.h"
#include "sip/sip_packet.h"

namespace {

bool breaks_line(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

struct printer {
    str& out;
    const str& destination;
    sip_transport transport;
    const str& socket_name;

    str expand(const str& value) const
    {
        return expand_address_placeholders(value, destination, transport, socket_name);
    }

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
            out.append(p + copied, i - copied);
            out.append(' ');
            copied = i + 1;
        }
        out.append(p + copied, n - copied);
    }

    void end_line() { out.append("\r\n", 2); }

    void line(const char* name, const str& value)
    {
        out.append(name);
        text(value);
        end_line();
    }

    void name_addr_lines(const char* name, const std::vector<name_addr>& list)
    {
        for (const name_addr& n : list)
            line(name, expand(n.print()));
    }
};

} // namespace

str sip_packet::print(const ip_adr& destination, sip_transport via) const
{
    bool compact = get_setting(setting_short_header).equals_nocase(str::t);
    str out;
    printer pr{out, destination.adr, via, socket};
    if (is_request) {
        pr.text(method);
        out.append(' ');
        pr.text(pr.expand(request_uri.get_text()));
        out.append(" SIP/2.0");
    } else {
        out.append(str::format("SIP/2.0 %d ", code));
        pr.text(reason);
    }
    pr.end_line();
    for (const str& v : vias)
        pr.line(compact ? "v: " : "Via: ", pr.expand(v));
    pr.name_addr_lines("Route: ", routes);
    pr.name_addr_lines("Record-Route: ", record_routes);
    pr.name_addr_lines("Path: ", paths);
    pr.line(compact ? "f: " : "From: ", from.print());
    pr.line(compact ? "t: " : "To: ", to.print());
    pr.line(compact ? "i: " : "Call-ID: ", call_id);
    pr.line("CSeq: ", str::format("%u %s", cseq, cseq_method));
    if (is_request)
        pr.line("Max-Forwards: ", str::format("%d", max_forwards));
    pr.name_addr_lines(compact ? "m: " : "Contact: ", contacts);
    for (const sip_header& h : headers) {
        pr.text(h.name);
        out.append(": ", 2);
        pr.text(pr.expand(h.value));
        pr.end_line();
    }
    if (!expires.empty())
        pr.line("Expires: ", expires);
    // Keys of SRTP travel only inside TLS, whichever way the message goes.
    bool with_crypto = via.is_tls();
    str body;
    for (const sdp& s : sdps)
        body.append(pr.expand(s.print(with_crypto)));
    for (const str& b : bodies)
        body.append(b);
    if (!content_type.empty())
        pr.line(compact ? "c: " : "Content-Type: ", content_type);
    out.append(str::format(compact ? "l: %d\r\n\r\n" : "Content-Length: %d\r\n\r\n", body.length()));
    out.append(body);
    return out;
}
