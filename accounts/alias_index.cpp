// accounts/alias_index.cpp -- the per-domain alias index and the web pages'
// counts and lists over a domain's accounts (see the header).
#include "accounts/alias_index.h"

#include "accounts/account_fields.h"
#include "db/schema.h"
#include "runtime/xml.h"
#include "accounts/registration_rows.h"
#include "standins/webadmin.h"

std::map<int, std::vector<int>> domain_alias_index;

static const int all_rows = 0x7fffffff;

void update_domain_alias_index(int domain_id)
{
    std::vector<int>& entries = domain_alias_index[domain_id];
    // str's order is unsigned bytewise with a proper prefix first.
    std::map<str, int> by_name;
    for (int row : user_alias.select_rows("domain", str(domain_id, 0), all_rows, 0, false))
        by_name[user_alias.get(row, "name")] = row;
    entries.clear();
    entries.reserve(by_name.size());
    for (auto& named : by_name)
        entries.push_back(named.second);
}

void rebuild_all_domain_indexes()
{
    domain_alias_index.clear();
    for (int domain_id = domains.first_row_id(); domain_id != 0;
         domain_id = domains.next_row_id(domain_id)) {
        update_domain_alias_index(domain_id);
        resolve_button_users(domain_id);
    }
}

static bool alias_counts_for(int alias_row, const str& filter)
{
    int account_id = user_alias.get(alias_row, "user").to_int();
    str type = users.get(account_id, "type");
    if (type == "extensions") {
        if (filter == "r_extensions")
            return count_live_registrations(account_id) > 0;
        if (filter == "u_extensions")
            return count_live_registrations(account_id) == 0;
        if (filter == "a_extensions")
            return true;
    }
    return type == filter;
}

int count_domain_accounts(int domain_id, const str& filter)
{
    auto entry = domain_alias_index.find(domain_id);
    if (entry == domain_alias_index.end())
        return 0;
    if (filter.empty() || filter == "all")
        return (int)entry->second.size();
    int count = 0;
    for (int alias_row : entry->second)
        if (alias_counts_for(alias_row, filter))
            count++;
    return count;
}

int count_domain_registrations(int domain_id)
{
    int count = 0;
    for (int account_id : users.select_rows_2("domain", str(domain_id, 0), "type", "extensions",
                                              all_rows, 0, false))
        count += count_live_registrations(account_id);
    return count;
}

void emit_mac_list(str& out, int domain_id)
{
    for (int account_id : users.select_rows("domain", str(domain_id, 0), all_rows, 0, false)) {
        if (!is_extension_account(account_id))
            continue;
        str mac = get_extension_field(account_id, "mac");
        if (mac.empty())
            continue;
        out.append(str::format("<tr><td>%s</td><td>%s</td></tr>",
                               format_arg(xml_escape(get_account_name(account_id))),
                               format_arg(xml_escape(mac))));
    }
}
