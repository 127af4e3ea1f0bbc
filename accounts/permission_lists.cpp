// accounts/permission_lists.cpp -- the permission lists (see the header).
#include "accounts/permission_lists.h"

#include "accounts/account_fields.h"
#include "accounts/number_patterns.h"
#include "accounts/space_words.h"

// A range word "low-high" (a second "-" ends the high bound) admits a name
// that is a number from low to high; out_is_range tells whether the word has
// that shape with a numeric name, so that other words fall to the pattern.
static bool permission_range_admits(const str& word, const str& name, bool& out_is_range)
{
    out_is_range = false;
    int dash = word.find(str("-"));
    if (dash < 0 || !name.is_number())
        return false;
    str low = word.left(dash);
    str high = word.substr(dash + 1).field(0, '-');
    if (!low.is_number() || !high.is_number())
        return false;
    out_is_range = true;
    int n = name.to_int();
    return n >= low.to_int() && n <= high.to_int();
}

bool name_matches_list(const str& name, const str& list, bool default_result)
{
    if (list.empty())
        return default_result;
    if (list == "*")
        return true;
    for (const str& word : space_words(list)) {
        if (word == "*")
            return true;
        bool is_range = false;
        if (permission_range_admits(word, name, is_range))
            return true;
        if (!is_range && match_pattern(name, word))
            return true;
    }
    return false;
}

bool account_matches_list(int account_id, const str& list, bool default_result)
{
    if (list.empty())
        return default_result;
    return name_matches_list(get_account_name(account_id), list, default_result);
}

bool extension_permits(int acting_account, int target_account, const str& column, bool default_result)
{
    return account_matches_list(target_account, get_extension_field(acting_account, column), default_result);
}
