// accounts/html_builders.cpp -- shared HTML pieces of the page generators (see
// the header).
#include "accounts/html_builders.h"

#include "runtime/web_text.h"

// An empty map gives an empty string. The row texts go in unescaped, so they must already be
// finished HTML.
str append_row_list(const std::map<str, str>& rows_by_key, bool rows)
{
    str out;
    for (const auto& row : rows_by_key) {
        if (rows)
            out.append("<tr>");
        out.append(row.second);
        out.append(rows ? "</tr>\r\n" : "\r\n");
    }
    return out;
}

str html_input_field(const str& name, const str& value, const str& css_class)
{
    return str::format("<input name=\"%s\" value=\"%s\" class=\"%s\">", format_arg(name),
                       format_arg(escape_html_entities(value)), format_arg(css_class));
}

str script_string_escape(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        char c = (char)text.at(i);
        if (c == '\r')
            continue;
        // CR LF comes out as one escaped line break, because the CR was skipped above. A raw line
        // break would end the quoted string early.
        if (c == '\n') {
            out.append("\\n");
            continue;
        }
        // Escaping the backslash as well keeps a text that ends in one from cancelling the closing
        // quote.
        if (c == '\'' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out;
}
