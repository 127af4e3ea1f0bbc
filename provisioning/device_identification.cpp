// provisioning/device_identification.cpp -- phones' requests matched to the
// definitions (see the header).
#include "provisioning/device_identification.h"

#include "provisioning/provisioning_definitions.h"
#include "runtime/regex.h"

// Matches what a phone sends (file name, MAC, User-Agent) against the current provisioning
// definitions. File names go through a byte-by-byte pattern match that uses this hex test for '#',
// MACs through a lookup by prefix, and User-Agents through regular expressions. The lookups change
// no shared state.
bool is_hex_digit(int c)
{
    c &= 0xff;
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool matches_file_pattern(const str& name, const str& pattern)
{
    // Equal lengths also keep the index valid for both strings in the loop below.
    if (name.length() != pattern.length())
        return false;
    for (int i = 0; i < name.length(); i++) {
        int p = pattern.at(i);
        int c = name.at(i);
        if (p == '?')
            continue;
        // For pattern "cfg##.xml", "cfg0A.xml" matches, while "cfg0G.xml" fails at the G.
        if (p == '#' ? !is_hex_digit(c) : p != c)
            return false;
    }
    return true;
}

str read_nul_terminated(const str& bytes)
{
    for (int i = 0; i < bytes.length(); i++)
        if (bytes.at(i) == 0)
            return bytes.left(i);
    return str();
}

str find_pnp_entry_for_mac(const str& file_name, const str& protocol, bool& out_requires_auth)
{
    definitions_snapshot set = current_definitions();
    for (const auto& entry : set->pnp_entries) {
        const pnp_entry& e = entry.second;
        if (e.pattern.empty() || !matches_file_pattern(file_name, e.pattern))
            continue;
        // Set before the protocol test, so the caller learns it even when the result is empty.
        out_requires_auth = !e.anonymous;
        if ((e.tftp && protocol == "tftp") || (e.http && protocol == "http") || (e.https && protocol == "https"))
            return entry.first;
        // A matching entry that refuses the protocol ends the search; later entries are not tried.
        return str();
    }
    return str();
}

str vendor_of_mac(const str& mac)
{
    definitions_snapshot set = current_definitions();
    auto found = set->mac_vendors.find(mac.left(6).to_upper());
    return found == set->mac_vendors.end() ? str() : found->second;
}

bool match_pnp_user_agent(const str& user_agent)
{
    definitions_snapshot set = current_definitions();
    for (const str& pattern : set->ua_patterns)
        if (!regex_replace(user_agent, "!" + pattern + "!m!").empty())
            return true;
    return false;
}
