// webcontent/button_profile_select.cpp -- the select of button profiles (see
// the header).
#include "webcontent/button_profile_select.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"

// The domain's profiles in row order (the index keeps equal values in load
// order); none for an empty domain id.
static std::vector<int> domain_profiles(const str& domain_id)
{
    if (domain_id.empty())
        return {};
    std::vector<int> profiles = button_lists.select_rows(column::domain, domain_id, INT_MAX, 0, false);
    std::sort(profiles.begin(), profiles.end());
    return profiles;
}

void emit_button_profile_select(str& out, const str& domain_id, const str& current, const str& select_id,
                                const str& none_text, const str& unnamed_text)
{
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">\r\n", select_id, select_id));
    if (!none_text.empty())
        out.append(str::format("<option value=\"\">%s</option>\r\n", html_escape(none_text)));
    for (int profile : domain_profiles(domain_id)) {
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
