// accounts/date_text_select.cpp -- the HTML select of the time zones.
#include <algorithm>
#include <vector>

#include "accounts/date_texts.h"
#include "accounts/timezones.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "builtin/dictionary.h"
#include "db/table_cell_address.h"

// Builds an HTML select of the time zones with the field's present value chosen. That value comes
// from the setting called `field` or, when there is none, from the table cell the name addresses,
// with secrets masked. emit_timezone_select then copies the zones out of the shared map, sorts
// them and appends the markup to `out`.
static str timezone_current_value(const std::map<str, str>& variables, const str& field)
{
    int id = find_setting_id(field);
    return id != setting_unknown ? get_setting(id) : get_table_value_by_address(variables, field, cell_secrets::masked);
}

void emit_timezone_select(str& out, const std::map<str, str>& variables, const str& field, const str& label,
                          const str& language)
{
    str current = timezone_current_value(variables, field);
    // Copied under the lock, translated and written without it.
    std::vector<std::pair<int, str>> zones;
    timezone_mutex.lock();
    // The dictionary name is copied under the same lock as the zones, so the two match.
    str group = timezone_dict_name;
    for (const auto& zone : timezone_map)
        zones.emplace_back(zone.second.index, zone.first);
    timezone_mutex.unlock();
    // Zones with equal index keep the order in which the map gave them.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const std::pair<int, str>& a, const std::pair<int, str>& b) { return a.first < b.first; });
    str escaped_field = xml_escape(field);
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">", escaped_field, escaped_field));
    if (!label.empty())
        out.append(str::format("<option value=\"\">%s</option>\r\n",
                               xml_escape(dict_translate(group, label, language))));
    for (const auto& zone : zones) {
        // Compared before escaping, as the current value is raw text. If no zone matches, no
        // option is marked.
        const char* selected = zone.second == current ? " selected=\"selected\"" : "";
        // A zone the dictionary does not name shows its own name, not an empty line.
        str text = dict_translate(group, zone.second, language);
        out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", xml_escape(zone.second), selected,
                               xml_escape(text.empty() ? zone.second : text)));
    }
    out.append("</select>");
}
