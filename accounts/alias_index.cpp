// accounts/alias_index.cpp -- the per-domain alias index and the web pages'
// counts and lists over a domain's accounts (see the header).
#include "accounts/alias_index.h"

#include <algorithm>
#include <set>

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/xml.h"
#include "accounts/registration_rows.h"
#include "accounts/button_users.h"

std::map<int, std::vector<int>> domain_alias_index;

// Per domain, the name of each entry of domain_alias_index, in its order: the
// look-up's binary search compares these instead of finding each probed row
// in the table (a map walk of its own at every step).
static std::map<int, std::vector<str>> entry_names;

// Names carried by two or more rows of a domain: domain_id -> name -> the row
// the table store finds first (the index holds the one it lists last).
static std::map<int, std::map<str, int>> first_of_repeated_names;

// Domains whose entry may be stale: an alias row's name or domain changed (a
// configuration document's SetEntry, an admin change, a load) since it was
// filled. all_stale: every entry (the table was reloaded, or the watch on
// `user_alias` was not set up yet when rows were written).
static std::set<int> stale_domains;
static bool all_stale = true;

static void alias_row_watch(table& t, int row_id)
{
    if (row_id == 0) {
        all_stale = true;
        return;
    }
    int domain_id = t.get(row_id, column::domain).to_int();
    if (domain_id != 0)
        stale_domains.insert(domain_id);
}

// Drops the entry of a domain that is gone and has no alias left.
static void drop_entry_if_gone(int domain_id)
{
    auto entry = domain_alias_index.find(domain_id);
    if (entry != domain_alias_index.end() && entry->second.empty() && !domains.has_row(domain_id)) {
        domain_alias_index.erase(entry);
        entry_names.erase(domain_id);
    }
}

void update_domain_alias_index(int domain_id)
{
    std::vector<int>& entries = domain_alias_index[domain_id];
    // str's order is unsigned bytewise with a proper prefix first.
    std::map<str, int> by_name;
    std::map<str, int> first_rows;
    for (int row : user_alias.select_rows(column::domain, str(domain_id, 0), all_rows, 0, false)) {
        auto added = by_name.emplace(user_alias.get(row, column::name), row);
        if (!added.second) {
            first_rows.emplace(added.first->first, added.first->second);
            added.first->second = row;
        }
    }
    std::vector<str>& names = entry_names[domain_id];
    entries.clear();
    names.clear();
    entries.reserve(by_name.size());
    names.reserve(by_name.size());
    for (auto& named : by_name) {
        entries.push_back(named.second);
        names.push_back(named.first);
    }
    if (first_rows.empty())
        first_of_repeated_names.erase(domain_id);
    else
        first_of_repeated_names[domain_id].swap(first_rows);
    stale_domains.erase(domain_id);
}

// Fills every entry again, without the button profiles' refresh.
static void fill_all_entries()
{
    domain_alias_index.clear();
    entry_names.clear();
    first_of_repeated_names.clear();
    stale_domains.clear();
    all_stale = false;
    for (int domain_id = domains.first_row_id(); domain_id != 0;
         domain_id = domains.next_row_id(domain_id))
        update_domain_alias_index(domain_id);
}

// Sets the watch on `user_alias` when it is not there (a table set up again, a
// first use): rows may have changed unwatched, so every entry is stale.
static void watch_alias_rows()
{
    if (user_alias.row_watch != alias_row_watch || user_alias.watched_columns.size() != 2) {
        user_alias.watch_columns({"domain", "name"}, alias_row_watch);
        all_stale = true;
    }
}

// Refills the stale entries.
static void refresh_stale_entries()
{
    watch_alias_rows();
    if (all_stale) {
        fill_all_entries();
        return;
    }
    while (!stale_domains.empty()) {
        int domain_id = *stale_domains.begin();
        update_domain_alias_index(domain_id);
        drop_entry_if_gone(domain_id);
    }
}

void rebuild_all_domain_indexes()
{
    watch_alias_rows();
    fill_all_entries();
    for (int domain_id = domains.first_row_id(); domain_id != 0;
         domain_id = domains.next_row_id(domain_id))
        resolve_button_users(domain_id);
}

int find_domain_alias_row(int domain_id, const str& name)
{
    refresh_stale_entries();
    auto entry = domain_alias_index.find(domain_id);
    if (entry == domain_alias_index.end()) {
        // A domain not filled since the index was emptied.
        update_domain_alias_index(domain_id);
        entry = domain_alias_index.find(domain_id);
        if (entry->second.empty()) {
            drop_entry_if_gone(domain_id);
            return 0;
        }
    }
    const std::vector<int>& rows = entry->second;
    // The names are compared in place: a copy of each cell on the way (and the
    // column found by its name each time) cost more than the search itself.
    static const str name_column = "name";
    int column = user_alias.column_index(name_column);
    if (column < 0)
        return 0;
    static const str no_name;
    auto name_of = [column](int row) -> const str& {
        auto r = user_alias.rows.find(row);
        return r == user_alias.rows.end() ? no_name : r->second.cells[(size_t)column];
    };
    // The search compares the entry's own names (filled with it); the row
    // found must still carry the name.
    auto names = entry_names.find(domain_id);
    if (names == entry_names.end() || names->second.size() != rows.size())
        return 0;
    const std::vector<str>& kept = names->second;
    auto at = std::lower_bound(kept.begin(), kept.end(), name);
    if (at == kept.end() || *at != name)
        return 0;
    int found = rows[(size_t)(at - kept.begin())];
    if (name_of(found) != name)
        return 0;
    auto repeated = first_of_repeated_names.find(domain_id);
    if (repeated != first_of_repeated_names.end()) {
        auto first = repeated->second.find(name);
        if (first != repeated->second.end())
            return first->second;
    }
    return found;
}

static bool alias_counts_for(int alias_row, const str& filter)
{
    int account_id = user_alias.get(alias_row, column::user).to_int();
    str type = users.get(account_id, column::type);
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
    refresh_stale_entries();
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
    for (int account_id : users.select_rows_2(column::domain, str(domain_id, 0), column::type, "extensions",
                                              all_rows, 0, false))
        count += count_live_registrations(account_id);
    return count;
}

void emit_mac_list(str& out, int domain_id)
{
    for (int account_id : users.select_rows(column::domain, str(domain_id, 0), all_rows, 0, false)) {
        if (!is_extension_account(account_id))
            continue;
        str mac = get_extension_field(account_id, column::mac);
        if (mac.empty())
            continue;
        out.append(str::format("<tr><td>%s</td><td>%s</td></tr>",
                               format_arg(xml_escape(get_account_name(account_id))),
                               format_arg(xml_escape(mac))));
    }
}
