// sip/provisioning_hooks.cpp -- the readers' calls into the provisioning
// definitions, through the hook table the frame fills at start-up.
#include "sip/provisioning_hooks.h"

#include "runtime/xml.h"

// Each function here tests its own entry of this table and passes its arguments on, or takes a
// neutral way out when the entry is null: false, an empty string, vector or map, a select without
// options, or no action. The entries are tested one by one, so a partly filled table works as
// well. The initialiser sets them all to null, so calls made before the table is filled take the
// neutral way.
provisioning_hooks provisioning_calls = {};

bool find_ringtone_entry(const str& name, ringtone_entry& out_tone)
{
    // With a null entry out_tone is not written, so it counts only after a true result.
    return provisioning_calls.find_ringtone && provisioning_calls.find_ringtone(name, out_tone);
}

static str ringtone_name(ringtone_role role)
{
    return provisioning_calls.ringtone_name ? provisioning_calls.ringtone_name(role) : str();
}

str default_internal_ringtone()
{
    return ringtone_name(ringtone_role::internal);
}

str default_external_ringtone()
{
    return ringtone_name(ringtone_role::external);
}

str auto_answer_ringtone()
{
    return ringtone_name(ringtone_role::auto_answer);
}

void copy_pnp_entries(std::map<str, pnp_entry>& out_entries)
{
    // Cleared before the test, so a map the caller uses again keeps no old entries when the hook
    // is null.
    out_entries.clear();
    if (provisioning_calls.copy_pnp_entries)
        provisioning_calls.copy_pnp_entries(out_entries);
}

bool is_provisioning_user_agent(const str& user_agent)
{
    return provisioning_calls.match_user_agent && provisioning_calls.match_user_agent(user_agent);
}

str pnp_entry_for_file(const str& file_name, const str& protocol, bool& out_requires_auth)
{
    // On this path out_requires_auth keeps the value the caller gave it.
    if (!provisioning_calls.find_entry_for_file)
        return str();
    return provisioning_calls.find_entry_for_file(file_name, protocol, out_requires_auth);
}

str pnp_vendor_of_mac(const str& mac)
{
    return provisioning_calls.vendor_of_mac ? provisioning_calls.vendor_of_mac(mac) : str();
}

// Without definitions the field stays in the form so that the page keeps its
// layout.
static void empty_select(str& out, const str& name)
{
    // Escaped because the name lands inside two quoted attributes.
    str id = xml_escape(name);
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\"></select>", id, id));
}

void vendor_dial_plan_select(str& out, const std::map<str, str>& variables, const str& cell_address,
                             const str& label, const str& language)
{
    // The fallback names the select after one colon-separated field of cell_address, while
    // melody_select uses its whole name.
    if (provisioning_calls.dial_plan_select)
        provisioning_calls.dial_plan_select(out, variables, cell_address, label, language);
    else
        empty_select(out, cell_address.field(1, ':'));
}

void melody_select(str& out, const std::map<str, str>& variables, const str& name, const str& label,
                   const str& language)
{
    if (provisioning_calls.melody_select)
        provisioning_calls.melody_select(out, variables, name, label, language);
    else
        empty_select(out, name);
}

void reload_pnp_entries(const str& text)
{
    // With a null entry the text is dropped and the caller is not told.
    if (provisioning_calls.reload_pnp_entries)
        provisioning_calls.reload_pnp_entries(text);
}

void reload_ringtones(const str& text)
{
    if (provisioning_calls.reload_ringtones)
        provisioning_calls.reload_ringtones(text);
}

std::vector<int> pnp_bind_device(const str& mac)
{
    return provisioning_calls.bind_device ? provisioning_calls.bind_device(mac) : std::vector<int>();
}

str pnp_generate_file(const std::vector<int>& accounts, const str& entry, const std::map<str, str>& variables)
{
    return provisioning_calls.generate_file ? provisioning_calls.generate_file(accounts, entry, variables) : str();
}
