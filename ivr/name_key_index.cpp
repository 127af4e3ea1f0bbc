// ivr/name_key_index.cpp -- building and searching dial by name's index.
#include "ivr/name_key_index.h"

#include <algorithm>
#include <map>

#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"

namespace {

// Searches go through domain_name_key_index, which rebuilds the whole map when either table's
// change count has moved, then through a binary search in each of the domain's two sorted lists.
// Matches point into these lists, so a rebuild invalidates them.
std::map<str, domain_name_keys> index_by_domain;
// users' and extensions' change counts when the index was built; a count
// only grows, so equal counts mean neither table changed.
uint64_t built_users = 0;
uint64_t built_extensions = 0;
// Needed beside the counts: tables whose counts are still 0 would otherwise pass for already
// indexed.
bool built = false;

bool entry_before(const name_key_entry& a, const name_key_entry& b)
{
    int c = a.keys.compare(b.keys);
    return c != 0 ? c < 0 : a.account_id < b.account_id;
}

std::string name_keys(int extension_row, const str& column)
{
    // A name without digits gives an empty key string, which sorts first and is matched only by an
    // empty search.
    str keys = name_to_keypad_digits(extensions.cell(extension_row, column));
    return keys.empty() ? std::string() : std::string(keys.data(), (size_t)keys.length());
}

void build_index()
{
    index_by_domain.clear();
    int type_column = users.column_index(column::type);
    int domain_column = users.column_index(column::domain);
    int id_column = users.column_index(column::id);
    // A row may hold fewer cells than the table has columns. With the columns at 2, 5 and 0, a row
    // needs 6 cells to be read below.
    size_t cells_needed = (size_t)std::max(type_column, std::max(domain_column, id_column)) + 1;
    if (type_column >= 0 && domain_column >= 0 && id_column >= 0) {
        for (const auto& row : users.rows) {
            const table_cells& cells = row.second.cells;
            if (cells.size() < cells_needed || cells[(size_t)type_column] != "extensions")
                continue;
            // The id cell names the extensions row that holds the names, while row.first is the
            // account id stored in the entry.
            int extension_row = cells[(size_t)id_column].to_int();
            domain_name_keys& keys = index_by_domain[cells[(size_t)domain_column]];
            keys.first_names.push_back({name_keys(extension_row, column::first_name), row.first});
            keys.display_names.push_back({name_keys(extension_row, column::display_name), row.first});
        }
    }
    // Sorted once all rows are in, since the binary search in add_prefix_range needs this order.
    for (auto& domain : index_by_domain) {
        std::sort(domain.second.first_names.begin(), domain.second.first_names.end(), entry_before);
        std::sort(domain.second.display_names.begin(), domain.second.display_names.end(), entry_before);
    }
    // Recorded even when a column was not found, so the empty index stands until one of the tables
    // changes.
    built_users = users.change_count;
    built_extensions = extensions.change_count;
    built = true;
}

// Appends the entries of the sorted list whose key string begins with keys:
// they follow one another from the first entry not below keys.
void add_prefix_range(const std::vector<name_key_entry>& list, const std::string& keys,
                      std::vector<name_key_match>& out)
{
    // The comparison uses the key string alone, which agrees with entry_before. For "56" in the
    // list "5", "56", "564", "57" it starts at "56", takes "564" and stops at "57".
    auto it = std::lower_bound(list.begin(), list.end(), keys,
                               [](const name_key_entry& e, const std::string& k) { return e.keys < k; });
    for (; it != list.end() && it->keys.compare(0, keys.size(), keys) == 0; ++it)
        out.push_back({it->account_id, &it->keys});
}

}  // namespace

const domain_name_keys& domain_name_key_index(const str& domain_text)
{
    if (!built || built_users != users.change_count || built_extensions != extensions.change_count)
        build_index();
    // A static empty entry lets an unknown domain return a reference that stays valid, without
    // adding that domain to the map.
    static const domain_name_keys none;
    auto it = index_by_domain.find(domain_text);
    return it == index_by_domain.end() ? none : it->second;
}

void find_name_key_matches(const str& domain_text, const str& keys, std::vector<name_key_match>& out)
{
    out.clear();
    const domain_name_keys& index = domain_name_key_index(domain_text);
    std::string typed = keys.empty() ? std::string() : std::string(keys.data(), (size_t)keys.length());
    auto by_account = [](const name_key_match& a, const name_key_match& b) { return a.account_id < b.account_id; };
    add_prefix_range(index.first_names, typed, out);
    // The range comes in key order, but the merge below needs ascending account ids; sorting
    // before the early return gives callers the same order on both paths.
    std::sort(out.begin(), out.end(), by_account);
    std::vector<name_key_match> by_display;
    add_prefix_range(index.display_names, typed, by_display);
    if (by_display.empty())
        return;
    std::sort(by_display.begin(), by_display.end(), by_account);
    // One entry an account: the first name's when both matched.
    std::vector<name_key_match> merged;
    merged.reserve(out.size() + by_display.size());
    size_t i = 0, j = 0;
    while (i < out.size() || j < by_display.size()) {
        // When j is at its end the loop condition guarantees that i is not, so out[i] is valid.
        // First-name accounts 3 and 7 with display-name accounts 5 and 7 give 3, 5, 7; on the tie
        // j also advances, which drops the display-name entry for 7.
        if (j == by_display.size() || (i < out.size() && out[i].account_id <= by_display[j].account_id)) {
            if (j < by_display.size() && out[i].account_id == by_display[j].account_id)
                j++;
            merged.push_back(out[i++]);
        } else {
            merged.push_back(by_display[j++]);
        }
    }
    out.swap(merged);
}
