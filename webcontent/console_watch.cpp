// webcontent/console_watch.cpp -- watched accounts and call parties (see the
// header).
#include "webcontent/console_watch.h"

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "accounts/number_patterns.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/text_tools.h"


// Turns text stored in account and call columns into names and account ids for the console's
// answers. collect_watched_accounts expands the patterns of a column into a map, and
// console_chosen_names reads such a list as plain names. call_party_user and call_party_account
// together lead from a stored party to an account. The map is added to and not cleared, so a fresh
// set needs an empty map.
void collect_watched_accounts(int domain_id, int account_id, watched_account_map& out_map, const str& column)
{
    str list = get_extension_field(account_id, column);
    std::vector<str> patterns;
    for (int i = 0; !field_of_runs(list, i, ' ').empty(); i++)
        patterns.push_back(field_of_runs(list, i, ' '));
    if (patterns.empty())
        return;
    for (int candidate : users.select_rows(column::domain, str(domain_id, 0), 0x7fffffff, 0, false)) {
        if (candidate == account_id || users.get(candidate, column::type) != "extensions")
            continue;
        str name = get_account_name(candidate);
        for (const str& pattern : patterns) {
            if (!match_pattern(name, pattern))
                continue;
            if (may_watch_dialog(candidate, account_id))
                out_map[name] = candidate;
            // Leaves the loop even when watching is refused: the permission does not depend on the
            // pattern, so a further match could not change the outcome.
            break;
        }
    }
}

std::vector<str> console_chosen_names(const str& list)
{
    std::vector<str> names;
    for (int i = 0; !field_of_runs(list, i, ' ').empty(); i++) {
        str name = field_of_runs(list, i, ' ').field(0, ' ').trim(str(" \t\r\n"));
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// Field index of the text split at runs of sep, a field also ending at CR or LF.
static str party_field(const str& text, int index, char sep)
{
    str field = field_of_runs(text, index, sep);
    int end = 0;
    while (end < field.length() && field.at(end) != '\r' && field.at(end) != '\n')
        end++;
    return field.left(end);
}

str call_party_user(const str& party)
{
    // Cutting at '@' first keeps a colon in the host part, such as a port, out of the second
    // split. "Ann <sip:201@h>" becomes "Ann <sip:201" and then "201". A party without a colon
    // gives empty text.
    return party_field(party_field(party, 0, '@'), 1, ':');
}

int call_party_account(int domain_id, const str& name)
{
    if (name.empty())
        return 0;
    int row = find_domain_alias_row(domain_id, name);
    return row == 0 ? 0 : user_alias.get(row, column::user).to_int();
}
