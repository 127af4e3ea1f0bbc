// webadmin/html_option.cpp -- one option element (see the header).
#include "webadmin/html_option.h"

#include "runtime/html_escape.h"
#include "runtime/web_text.h"

// Appends one select option in a single formatted piece; current is compared with the raw value,
// so both must arrive unescaped.
void emit_option(str& out, const str& value, const str& text, const str& current)
{
    out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", escape_html_entities(value),
                           current == value ? " selected=\"selected\"" : "", html_escape(text)));
}
