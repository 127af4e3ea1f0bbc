// Fields set by code may hold CR, LF or NUL (a display name of an account, a
// value from a bus command): printed, none of them adds a header line, ends the
// head early or reaches the wire. Each row puts such a value into one field.
#include <gtest/gtest.h>

#include <functional>

#include "settings/settings.h"
#include "sip/sip_packet.h"
#include "sip_test_util.h"

namespace {

const ip_adr peer(str((u8)192, (u8)0, (u8)2, (u8)9), 5060);
const sip_transport udp(sip_transport::udp);

// An injected header line, a head that ends early, and a NUL.
const char evil_text[] = "Eve\r\nX-Injected: 1\r\n\r\nBODY\n\rY-Injected: 2\rZ-Injected: 3\0end";
// The length is passed because the text holds a NUL of its own, where a plain C string would end;
// the minus one drops just the closing NUL of the literal.
const str evil(evil_text, (int)sizeof evil_text - 1);

// X-A is the sole generic header of the text, so the rows below can count on headers[0] being X-A.
// Content-Length must stay 4, the size of the body, because the parser ignores a body without a
// length and cuts it at a shorter one.
sip_packet full_message(bool request)
{
    sip_packet m{str("INVITE sip:b@h:5060;transport=udp SIP/2.0\r\nVia: SIP/2.0/UDP a;branch=z9hG4bK-1\r\n"
                     "Route: <sip:r;lr>\r\nRecord-Route: <sip:rr;lr>\r\nPath: <sip:p;lr>\r\n"
                     "From: \"Ann\" <sip:a@h>;tag=1\r\nTo: <sip:b@h>\r\nCall-ID: x\r\nCSeq: 2 INVITE\r\n"
                     "Contact: <sip:a@10.0.0.1>\r\nX-A: 1\r\nExpires: 60\r\nContent-Type: text/plain\r\n"
                     "Content-Length: 4\r\n\r\nbody")};
    if (request)
        return m;
    // Contacts, headers, Expires, Content-Type and bodies are copied from the request by hand, so
    // that the Contact, header and Content-Type rows for a response have a field to change and the
    // body check holds there too. The Via and Record-Route rows write to entry 0 of what the
    // constructor takes over from the request.
    sip_packet response(180, "Ringing", m);
    response.contacts = m.contacts;
    response.headers = m.headers;
    response.expires = m.expires;
    response.content_type = m.content_type;
    response.bodies = m.bodies;
    return response;
}

// The start line and the names of the header lines, up to the empty line.
struct head_shape {
    std::string start;
    std::vector<std::string> names;
};

// Walks from one CR LF to the next and takes the text before the colon as the name. The walk ends
// at an empty line, where the next CR LF is found at the start position itself, or when no CR LF
// is left. The text must hold at least one CR LF, since the first search is used unchecked.
head_shape shape_of(const std::string& text)
{
    head_shape h;
    size_t end = text.find("\r\n");
    h.start = text.substr(0, end);
    for (size_t at = end + 2;;) {
        size_t next = text.find("\r\n", at);
        if (next == at || next == std::string::npos)
            break;
        h.names.push_back(text.substr(at, text.find(':', at) - at));
        at = next + 2;
    }
    return h;
}

std::string head_of(const std::string& text)
{
    // Adding 2 keeps the line end of the last header line and leaves out the empty line, so the
    // head has exactly one CR LF for each of its lines.
    return text.substr(0, text.find("\r\n\r\n") + 2);
}

TEST(sip_printer_line_breaks, no_field_adds_a_line_or_a_stray_byte)
{
    set_setting_raw(setting_short_header, "false");
    struct row {
        const char* field;
        bool request;
        std::function<void(sip_packet&)> set;
        const char* renamed = nullptr;  // the name X-A reads as when the row renames it
    };
    // In the header name row evil becomes the name of X-A. With its first CR and LF printed as two
    // blanks the line starts "Eve  X-Injected: 1", and the part before the first colon is the name
    // the row expects instead.
    const row rows[] = {
        {"method", true, [](sip_packet& m) { m.method = evil; }},
        {"request URI text", true, [](sip_packet& m) { m.request_uri.set(str("sip:b@") + evil); }},
        {"request URI host", true, [](sip_packet& m) { m.request_uri.set_host(evil); }},
        {"request URI port", true, [](sip_packet& m) { m.request_uri.set_port(evil); }},
        {"request URI user", true, [](sip_packet& m) { m.request_uri.set_user(evil); }},
        {"request URI parameter", true, [](sip_packet& m) { m.request_uri.set_param("transport", evil); }},
        {"request URI header", true, [](sip_packet& m) { m.request_uri.set_header("subject", evil); }},
        {"reason phrase", false, [](sip_packet& m) { m.reason = evil; }},
        {"Via", true, [](sip_packet& m) { m.vias[0] = evil; }},
        {"Via of a response", false, [](sip_packet& m) { m.vias[0] = evil; }},
        {"Route", true, [](sip_packet& m) { m.routes[0].set_param("x", evil); }},
        {"Record-Route", false, [](sip_packet& m) { m.record_routes[0].set(evil); }},
        {"Path", true, [](sip_packet& m) { m.paths[0].set_display_name(evil); }},
        {"From display name", true, [](sip_packet& m) { m.from.set_display_name(evil); }},
        {"From display name, unquoted", true,
         [](sip_packet& m) { m.from.set(str("Ann <sip:a@h>")); m.from.set_display_name(evil); }},
        {"From tag", true, [](sip_packet& m) { m.from.set_tag(evil); }},
        {"From parameter", true, [](sip_packet& m) { m.from.set_param("x", evil); }},
        {"From URI host", true, [](sip_packet& m) { m.from.uri().set_host(evil); }},
        {"From URI port", true, [](sip_packet& m) { m.from.uri().set_port(evil); }},
        {"To whole value", false, [](sip_packet& m) { m.to.set(evil); }},
        {"To display name", false, [](sip_packet& m) { m.to.set_display_name(evil); }},
        {"Call-ID", true, [](sip_packet& m) { m.call_id = evil; }},
        {"CSeq method", false, [](sip_packet& m) { m.cseq_method = evil; }},
        {"Contact", true, [](sip_packet& m) { m.contacts[0].set_display_name(evil); }},
        {"Contact URI", false, [](sip_packet& m) { m.contacts[0].uri().set_host(evil); }},
        {"header value", true, [](sip_packet& m) { m.headers[0].value = evil; }},
        {"header name", false, [](sip_packet& m) { m.headers[0].name = evil; }, "Eve  X-Injected"},
        {"Expires", true, [](sip_packet& m) { m.expires = evil; }},
        {"Content-Type", false, [](sip_packet& m) { m.content_type = evil; }},
        {"socket name in a placeholder", true,
         [](sip_packet& m) { m.socket = evil; m.headers[0].value = "{x-pre-adr}"; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.field);
        sip_packet m = full_message(r.request);
        // Printed before the row changes its field: the expected names come from the same message,
        // so no list of headers has to be kept here. r.set must stay below this line.
        head_shape expected = shape_of(text_of(m.print(peer, udp)));
        r.set(m);
        for (std::string& name : expected.names)
            if (name == "X-A" && r.renamed)
                name = r.renamed;
        std::string text = text_of(m.print(peer, udp));
        head_shape got = shape_of(text);
        EXPECT_EQ(got.names, expected.names) << head_of(text);
        std::string head = head_of(text);
        size_t line_ends = 0;
        // A CR LF pair counts as one line end and is stepped over as a whole. A CR or LF outside
        // such a pair fails, so "\n\r" from evil would fail twice, once for each byte.
        for (size_t i = 0; i < head.size(); i++) {
            char c = head[i];
            bool line_end = c == '\r' && i + 1 < head.size() && head[i + 1] == '\n';
            line_ends += line_end;
            if (line_end)
                i++;
            else
                EXPECT_TRUE(c != '\r' && c != '\n' && c != '\0') << "byte " << i << " of " << head;
        }
        // One line end for the start line and one for each header, so 14 names need 15. An
        // injected CR LF is a proper pair and passes the loop above, but it raises this count.
        EXPECT_EQ(line_ends, expected.names.size() + 1);
        // If the empty line inside evil ended the head, more than these four letters would follow
        // it.
        EXPECT_EQ(body_of(text), "body");
        // A reader of the printed text finds the same set of headers.
        sip_packet again(str_of(text));
        // The parser also ends a line at a lone CR, a lone LF or LF CR, which shape_of does not
        // look for. Such a break left in the text would turn Y-Injected or Z-Injected into an
        // additional generic header here.
        EXPECT_EQ(again.headers.size(), m.headers.size());
        EXPECT_EQ(again.vias.size(), m.vias.size());
    }
}

TEST(sip_printer_line_breaks, line_breaks_become_blanks_and_the_rest_is_kept)
{
    set_setting_raw(setting_short_header, "false");
    sip_packet m = full_message(true);
    m.from.set_display_name(str("Eve\r\nX-Injected: 1"));
    // The length 9 carries the NUL into the value. Each CR, LF and NUL is replaced by one blank,
    // so nine bytes are printed: "abc", a blank, "def" and two blanks.
    m.call_id = str("abc\0def\r\n", 9);
    std::string text = text_of(m.print(peer, udp));
    EXPECT_EQ(head_value(text, "From: "), "\"Eve  X-Injected: 1\" <sip:a@h>;tag=1");
    EXPECT_EQ(head_value(text, "Call-ID: "), "abc def  ");
    // The injected words are still in the text, as part of the From value; they just must not
    // start a line.
    EXPECT_EQ(text.find("\r\nX-Injected"), std::string::npos);
}

} // namespace
