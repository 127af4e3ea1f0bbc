// corebus/bus_envelope.cpp -- envelopes, local names and the masked log copy.
#include "corebus/bus_envelope.h"

#include "corebus/corebus.h"

// Joins constant pieces into the SOAP texts of the bus, and copies such a text with its password
// contents masked. Events and commands share one helper and differ only in how an empty body comes
// out; a caller can also take the start, append its body and close the same buffer. The masking is
// one scan over raw characters, not an XML parse, so it also gets through a text that is cut
// short.
const str bus_envelope_namespace = "http://schemas.xmlsoap.org/soap/envelope/";
const str bus_namespace = "http://bus.pbx.invalid/pbx";

// Must stay below the two namespaces: globals of one file are initialised in the order written.
static const str envelope_open = str("<env:Envelope xmlns:env=\"") + bus_envelope_namespace + "\" xmlns:sns=\"" +
                                 bus_namespace + "\">";
static const str body_open = "<env:Body>";
static const str body_close = "</env:Body>";
static const str body_empty = "<env:Body/>";
static const str envelope_close = "</env:Envelope>\r\n";
static const str password_name = "Password";
static const str password_mask = "********";

static str envelope(const str& body, bool short_empty)
{
    if (body.empty() && short_empty) {
        str out = envelope_open;
        out.append(body_empty);
        out.append(envelope_close);
        return out;
    }
    str out = bus_envelope_start();
    out.append(body);
    bus_close_envelope(out);
    return out;
}

str bus_envelope_start()
{
    str out = envelope_open;
    out.append(body_open);
    return out;
}

void bus_close_envelope(str& text)
{
    text.append(body_close);
    text.append(envelope_close);
}

str bus_event_envelope(const str& body)
{
    return envelope(body, true);
}

str bus_command_envelope(const str& body)
{
    return envelope(body, false);
}

void send_sns_event(const str& body)
{
    queue_ctrl_message(bus_event_envelope(body));
}

str xml_local_name(const str& name)
{
    str local = name.field(1, ':');
    return local.empty() ? name : local;
}

static bool is_tag_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

// Offset just past the '>' of a start tag named Password that begins at b[lt]
// and is not self-closing; -1 for any other tag.
static int password_content_start(const char* b, int lt, int n)
{
    int p = lt + 1;
    int name_from = p;
    // A closing tag stops here at once, as '/' is no name character; its empty name then fails the
    // comparison.
    while (p < n && is_tag_name_char(b[p]))
        p++;
    str local = xml_local_name(str(b + name_from, p - name_from));
    if (local != password_name)
        return -1;
    while (p < n && b[p] != '>')
        p++;
    if (p >= n || b[p - 1] == '/')
        return -1;
    return p + 1;
}

str bus_text_for_log(const str& text)
{
    const char* b = text.data();
    int n = text.length();
    str out;
    int copied = 0;
    for (int i = 0; i < n; i++) {
        if (b[i] != '<')
            continue;
        int from = password_content_start(b, i, n);
        if (from < 0)
            continue;
        int to = from;
        // In "<Password>abc</Password>" from is 10 and to is 13. Content with no '<' after it is
        // masked to the end of the text.
        while (to < n && b[to] != '<')
            to++;
        out.append(b + copied, from - copied);
        // The mask has a fixed length, so it does not show how long the password is; empty content
        // stays empty.
        if (to > from)
            out.append(password_mask);
        copied = to;
        i = to - 1;
    }
    // Each match moves copied past a tag, so 0 means that nothing was masked.
    if (copied == 0)
        return text;
    out.append(b + copied, n - copied);
    return out;
}
