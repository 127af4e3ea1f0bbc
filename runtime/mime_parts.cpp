// runtime/mime_parts.cpp -- building MIME multipart bodies (see the header).
#include "runtime/mime_parts.h"

#include "runtime/random.h"

str make_mime_boundary()
{
    return str("b-") + random_string(26);
}

void append_mime_boundary(str& body, const str& boundary)
{
    body += str::format("--%s\r\n", boundary);
}

void append_mime_end(str& body, const str& boundary)
{
    body += str::format("--%s--\r\n", boundary);
}

void append_mime_header(str& body, const str& name, const str& value)
{
    body += str::format("%s: %s\r\n", name, value);
}

void append_mime_part(str& body, const str& content_type, const str& part, bool lines)
{
    // The second CR LF is the blank line that ends the head, so extra headers must be appended
    // before this call.
    body += str::format("Content-Type: %s\r\n\r\n", content_type);
    if (!lines) {
        body += part;
        body += "\r\n";
        return;
    }
    const char* p = part.data();
    int n = part.length();
    int start = 0;
    // A last line without a line end still gets its CR LF; an empty part skips the loop and leaves
    // just the final CR LF.
    while (start < n) {
        int end = start;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            end++;
        body.append(p + start, end - start);
        body += "\r\n";
        // One line end: CR, LF, CR LF or LF CR.
        if (end < n) {
            int first = p[end];
            end++;
            // The second character joins the line end only if it differs from the first, so blank
            // lines survive: "a\n\nb" becomes "a\r\n\r\nb\r\n".
            if (end < n && (p[end] == '\r' || p[end] == '\n') && p[end] != first)
                end++;
        }
        start = end;
    }
    body += "\r\n";
}
