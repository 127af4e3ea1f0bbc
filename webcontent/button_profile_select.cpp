// webcontent/button_profile_select.cpp -- the select of button profiles (see
// the header).
#include "webcontent/button_profile_select.h"

#include <climits>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"

void emit_button_profile_select(str& out, const str& domain_id, const str& current, const str& select_id,
                                const str& none_text, const str& unnamed_text)
{
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">\r\n", select_id, select_id));
    if (!none_text.empty())
        out.append(str::format("<option value=\"\">%s</option>\r\n", html_escape(none_text)));
    for (int profile : button_lists.select_rows(column::domain, domain_id, INT_MAX, 0, false)) {
        bool selected = str(profile, 0) == current;
        str name = button_lists.get(profile, column::name);
        if (name.empty() && !selected)
            continue;
        out.append(str::format("<option value=\"%d\"%s>%s</option>\r\n", profile,
                               selected ? " selected=\"selected\"" : "",
                               html_escape(name.empty() ? unnamed_text : name)));
    }
    out.append("</select>");
}
