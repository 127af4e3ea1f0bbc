// runtime/html_escape.cpp -- HTML escaping of table and phone texts (see the header).
#include "runtime/html_escape.h"

str html_escape(const str& text)
{
    str out;
    bool line_start = true;
    int n = text.length();
    for (int i = 0; i < n; i++) {
        int c = text.at(i);
        if (c == '\r' || c == '\n') {
            // A line end of two bytes (CR LF, LF CR, or two of either) is one break.
            if (i + 1 < n && (text.at(i + 1) == '\r' || text.at(i + 1) == '\n'))
                i++;
            out.append("<br>\n");
            line_start = true;
            continue;
        }
        if (c == ' ' && line_start) {
            out.append("&nbsp;");
            continue;
        }
        line_start = false;
        if (c == '<' || c == '>' || c == '&')
            out.append(str::format("&#%d;", c));
        else
            out.append((char)c);
    }
    return out;
}
