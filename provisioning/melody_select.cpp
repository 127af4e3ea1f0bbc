// provisioning/melody_select.cpp -- the select of the ring tones (see the
// header).
#include "provisioning/melody_select.h"

#include "builtin/dictionary.h"
#include "db/table_cell_address.h"
#include "provisioning/provisioning_definitions.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"
#include "settings/settings.h"

// Writes an HTML select with one option for each ring tone offered, marking the current one. The
// current value is looked up first, from a setting or a table cell, and then compared with each
// tone's name while the options are written. Captions are translated, but the option value stays
// the tone's own name, so what the form sends does not depend on the language.
void emit_melody_select(str& out, const std::map<str, str>& variables, const str& name, const str& label,
                        const str& language)
{
    expect_ctrl_run_mutex();
    int setting = find_setting_id(name);
    str current = setting != setting_unknown ? get_setting(setting)
                                             : get_table_value_by_address(variables, name, cell_secrets::masked);
    str group = get_setting(setting_ring_description);
    str control = xml_escape(name);
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">", control, control));
    if (!label.empty())
        out.append(str::format("<option value=\"\">%s</option>\r\n",
                               xml_escape(dict_try_translate(group, label, language))));
    definitions_snapshot set = current_definitions();
    for (const auto& tone : set->ringtone_entries) {
        if (tone.second.intercom)
            continue;
        str text = dict_try_translate(group, tone.first, language);
        // A tone without a translation shows its name. When the current value matches no tone, no
        // option is marked and the browser shows the first.
        out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", xml_escape(tone.first),
                               current == tone.first ? " selected=\"selected\"" : "",
                               xml_escape(text.empty() ? tone.first : text)));
    }
    out.append("</select>");
}
