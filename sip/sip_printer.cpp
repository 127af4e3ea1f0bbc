// sip/sip_printer.cpp -- a sip_packet as the text of one transmission. Every
// transmission prints anew: the placeholders depend on the destination. The
// header order is fixed; compact names only with the setting short_header.
#include "settings/settings.h"
#include "sip/address_placeholders.h"
#include "sip/sip_packet.h"

namespace {

struct printer {
    str& out;
    const str& destination;
    sip_transport transport;
    const str& socket_name;

    str expand(const str& text) const
    {
        return expand_address_placeholders(text, destination, transport, socket_name);
    }

    void line(const char* name, const str& value)
    {
        out.append(name);
        out.append(value);
        out.append("\r\n", 2);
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
        out.append(method);
        out.append(' ');
        out.append(pr.expand(request_uri.get_text()));
        out.append(" SIP/2.0\r\n");
    } else {
        out.append(str::format("SIP/2.0 %d ", code));
        out.append(reason);
        out.append("\r\n", 2);
    }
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
        out.append(h.name);
        out.append(": ", 2);
        out.append(pr.expand(h.value));
        out.append("\r\n", 2);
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
