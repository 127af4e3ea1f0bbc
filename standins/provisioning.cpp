// standins/provisioning.cpp -- provisioning (provisioning/) until it lands (see
// the header).
#include "standins/provisioning.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "net/ip_adr.h"
#include "standins/standin_log.h"

// Looks up which accounts a phone's MAC address is bound to, and builds the text of a provisioning
// file from a list of accounts. bind_pnp_device reads the macs table and returns account numbers
// in the form generate_pnp_file takes; the two share no other state.
std::vector<int> bind_pnp_device(const str& mac)
{
    std::vector<int> accounts;
    // An empty MAC returns before the search, so rows with an empty address bind nothing.
    if (mac.empty())
        return accounts;
    for (int row : macs.select_rows(column::adr, mac, 0x7fffffff, 0, false)) {
        int account = macs.get(row, column::user).to_int();
        // Rows with user 0 are skipped; an account found on two rows is listed twice.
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
    // Only later numbers get a leading space: accounts 4 and 7 give "4 7".
    for (int account : accounts)
        list.append(str::format(list.empty() ? "%d" : " %d", account));
    str ip = query_or_empty(query, "ip");
    str text = str::format("entry %s\naccounts %s\nip %s\nmac %s\nfilename %s\n", entry, list,
                           ip.empty() ? str() : ip_to_string(ip, false), query_or_empty(query, "mac"),
                           query_or_empty(query, "filename"));
    // An entry whose name starts with "xml" gives an XML document.
    return entry.left(3) == "xml" ? "<config>\n" + text + "</config>\n" : text;
}
