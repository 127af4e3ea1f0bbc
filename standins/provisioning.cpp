// standins/provisioning.cpp -- provisioning (provisioning/) until it lands (see
// the header).
#include "standins/provisioning.h"

#include <fnmatch.h>

#include "db/column_names.h"
#include "db/schema.h"
#include "standins/standin_log.h"

std::map<str, std::vector<ringtone_entry>> ringtone_entries;
std::map<str, pnp_entry> pnp_entries;
std::vector<pnp_file_entry> pnp_file_entries;
std::map<str, str> mac_vendors;
str call_info_internal, call_info_external, call_info_auto_answer;

void load_pnp_entries(const str&)
{
    standin_called("load_pnp_entries");
}

void load_ringtones(const str&)
{
    standin_called("load_ringtones");
}

void load_vendor_dial_plans()
{
    standin_called("load_vendor_dial_plans");
}

bool match_pnp_user_agent(const str&)
{
    return false;
}

// Until the definitions are read there is nothing to choose from; the field
// stays in the form so that the page keeps its layout.
static void emit_empty_select(str& out, const str& key)
{
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">\r\n</select>\r\n", key, key));
}

void emit_vendor_dial_plan_select(str& out, const std::map<str, str>&, const str& key, const str&, const str&)
{
    emit_empty_select(out, key);
}

void emit_melody_select(str& out, const std::map<str, str>&, const str& key, const str&, const str&)
{
    emit_empty_select(out, key);
}

static bool protocol_listed(const str& protocols, const str& protocol)
{
    for (int i = 0;; i++) {
        str word = protocols.field(i, ' ');
        if (word.empty())
            return false;
        if (word == protocol)
            return true;
    }
}

bool find_pnp_entry_for_mac(const str& file_name, const str& protocol, str& out_entry, bool& out_requires_auth)
{
    for (const pnp_file_entry& e : pnp_file_entries) {
        str pattern = e.pattern, name = file_name;
        if (fnmatch(pattern.c_str(), name.c_str(), 0) != 0 || !protocol_listed(e.protocols, protocol))
            continue;
        out_entry = e.name;
        out_requires_auth = !e.anonymous;
        return true;
    }
    out_entry = str();
    out_requires_auth = false;
    return false;
}

str vendor_of_mac(const str& mac)
{
    if (mac.empty())
        return str();
    for (const auto& v : mac_vendors)
        if (mac.left(v.first.length()) == v.first)
            return v.second;
    return str();
}

std::vector<int> bind_pnp_device(const str& mac)
{
    std::vector<int> accounts;
    if (mac.empty())
        return accounts;
    for (int row : macs.select_rows(column::adr, mac, 0x7fffffff, 0, false)) {
        int account = macs.get(row, column::user).to_int();
        if (account != 0)
            accounts.push_back(account);
    }
    return accounts;
}

static str query_or_empty(const std::map<str, str>& query, const char* name)
{
    auto it = query.find(name);
    return it == query.end() ? str() : it->second;
}

str generate_pnp_file(const std::vector<int>& accounts, const str& entry, const std::map<str, str>& query)
{
    if (entry == "empty")
        return str();
    str list;
    for (int account : accounts)
        list.append(str::format(list.empty() ? "%d" : " %d", account));
    str ip = query_or_empty(query, "ip");
    str text = str::format("entry %s\naccounts %s\nip %s\nmac %s\nfilename %s\n", entry, list,
                           ip.empty() ? str() : ip_to_string(ip, false), query_or_empty(query, "mac"),
                           query_or_empty(query, "filename"));
    // An entry whose name starts with "xml" gives an XML document.
    return entry.left(3) == "xml" ? "<config>\n" + text + "</config>\n" : text;
}
