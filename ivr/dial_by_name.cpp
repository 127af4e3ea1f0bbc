// ivr/dial_by_name.cpp -- dial by name: the extensions of a domain whose
// first name (or display name) begins with the keys typed, and whether the
// keys decide the search.
#include <algorithm>
#include <set>

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"
#include "ivr/name_key_index.h"

// Finds the accounts whose name keys fit the digits typed and decides whether the caller must go
// on typing. find_name_matches asks the key index for the domain and then drops accounts named in
// the attendant's excluded list, comparing whole account names. The two attendant methods build on
// it, so an excluded extension neither blocks a decision nor appears in a selection.
void find_name_matches(int attendant_row, int domain_id, std::vector<name_key_match>& matches, const str& keys)
{
    find_name_key_matches(str(domain_id, 0), keys, matches);
    std::set<str> excluded;
    str excluded_text = attendants.get(attendant_row, column::excluded);
    for (int i = 0;; i++) {
        str word = excluded_text.field(i, ' ');
        if (word.empty())
            break;
        excluded.insert(word);
    }
    if (excluded.empty())
        return;
    matches.erase(std::remove_if(matches.begin(), matches.end(),
                                 [&excluded](const name_key_match& m) {
                                     return excluded.count(get_account_name(m.account_id)) != 0;
                                 }),
                  matches.end());
}

// Returns an empty string while more keys are needed, "c" when at most one match is left, with
// `target` 0 for none, and "s" when the caller must choose from `matches`.
str attendant::check_name_keys()
{
    if (input.length() < attendants.get(account_row, column::min_digits).to_int())
        return str();
    std::vector<name_key_match> found;
    find_name_matches(account_row, domain, found, input);
    if (found.size() <= 1) {
        target = found.empty() ? 0 : found.front().account_id;
        return "c";
    }
    const std::string& first = *found.front().keys;
    std::vector<int> accounts;
    for (const auto& entry : found) {
        // Further keys can separate matches only if their key strings differ. Two accounts that
        // both have 546 can never be told apart by typing, so they are offered as a list.
        if (*entry.keys != first)
            return str();
        accounts.push_back(entry.account_id);
    }
    matches = join_account_list(accounts);
    return "s";
}

// Lists the matches for the present input without the minimum length or the equal-keys test, and
// leaves the object unchanged.
str attendant::all_name_matches() const
{
    std::vector<name_key_match> found;
    find_name_matches(account_row, domain, found, input);
    std::vector<int> accounts;
    for (const auto& entry : found)
        accounts.push_back(entry.account_id);
    return join_account_list(accounts);
}
