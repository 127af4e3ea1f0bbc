// ivr/dial_by_name.cpp -- dial by name: the extensions of a domain whose
// first name (or display name) begins with the keys typed, and whether the
// keys decide the search.
#include <set>

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"

// The key string's first characters, as many as keys has, are the keys.
static bool keys_begin(const str& key_string, const str& keys)
{
    return key_string.length() >= keys.length() && key_string.left(keys.length()) == keys;
}

void find_name_matches(int attendant_row, int domain_id, std::map<int, str>& matches, const str& keys)
{
    matches.clear();
    std::set<str> excluded;
    str excluded_text = attendants.get(attendant_row, column::excluded);
    for (int i = 0;; i++) {
        str word = excluded_text.field(i, ' ');
        if (word.empty())
            break;
        excluded.insert(word);
    }
    for (int account_id : users.select_rows_2(column::domain, str(domain_id, 0), column::type, "extensions", 0x7fffffff, 0,
                                              false)) {
        int row = users.get(account_id, column::id).to_int();
        str first = name_to_keypad_digits(extensions.get(row, column::first_name));
        str candidate;
        if (keys_begin(first, keys)) {
            candidate = first;
        } else {
            str display = name_to_keypad_digits(extensions.get(row, column::display_name));
            if (!keys_begin(display, keys))
                continue;
            candidate = display;
        }
        if (!excluded.empty() && excluded.count(get_account_name(account_id)) != 0)
            continue;
        matches[account_id] = candidate;
    }
}

str attendant::check_name_keys()
{
    if (input.length() < attendants.get(account_row, column::min_digits).to_int())
        return str();
    std::map<int, str> found;
    find_name_matches(account_row, domain, found, input);
    if (found.size() <= 1) {
        target = found.empty() ? 0 : found.begin()->first;
        return "c";
    }
    const str& first = found.begin()->second;
    std::vector<int> accounts;
    for (const auto& entry : found) {
        if (entry.second != first)
            return str();
        accounts.push_back(entry.first);
    }
    matches = join_account_list(accounts);
    return "s";
}

str attendant::all_name_matches() const
{
    std::map<int, str> found;
    find_name_matches(account_row, domain, found, input);
    std::vector<int> accounts;
    for (const auto& entry : found)
        accounts.push_back(entry.first);
    return join_account_list(accounts);
}
