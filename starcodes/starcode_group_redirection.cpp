// starcodes/starcode_group_redirection.cpp -- redirecting attendants, hunt
// groups and ACD queues to a number: the first word of the group's `flag`
// becomes "#t" and the number goes before its `night`; clearing takes both
// words off again. Who may redirect a group is the caller's `predir` list.
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/permission_lists.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

// The text after its first blank-separated word, trimmed.
static str starcode_after_first_word(const str& text)
{
    // Splitting and joining again turns runs of blanks and tabs into single blanks. A text of one
    // word, or none, gives an empty result.
    std::vector<str> words = starcode_words(text);
    str rest;
    for (size_t i = 1; i < words.size(); i++)
        rest += (rest.empty() ? str() : str(" ")) + words[i];
    return rest;
}

static void starcode_redirection_log(const str& text)
{
    if (log_enabled(3, 6))
        log_message(3, 6, text, str::null);
}

int set_group_redirection(int domain_id, int acting_account, int target_account, const str& table_name,
                          const str& flag_column, const str& night_column, const str& destination)
{
    // Returning 0 is how a refused group stays out of the callers' counts; nothing has been read
    // or written for it yet.
    if (!extension_permits(acting_account, target_account, column::predir, false))
        return 0;
    table& groups = find_table(table_name);
    // The account's id column holds the row of the group in its own table, which is a different
    // number from the account id.
    int row = users.get(target_account, column::id).to_int();
    str flag = groups.get(row, flag_column);
    str night = groups.get(row, night_column);
    std::vector<str> flag_words = starcode_words(flag);
    // The leading "#t" word is the only record that a redirection is active, and it implies that
    // the first word of night is the destination. The two columns must therefore change together.
    bool active = !flag_words.empty() && flag_words[0].equals_nocase("#t");
    str target = get_account_name(target_account);
    str domain = domains.get(domain_id, column::name);
    if (destination.empty()) {
        // Nothing to clear still counts as success, so the result says that the account was
        // permitted, not that a value changed.
        if (!active)
            return 1;
        starcode_redirection_log(str::format("Clearing redirection for %s in domain %s", target, domain));
        // Example: flag "x" and night "200" redirected to 555 become "#t x" and "555 200".
        // Changing to 777 gives "777 200" with the flag untouched, and clearing restores "x" and
        // "200".
        flag = starcode_after_first_word(flag);
        night = starcode_after_first_word(night);
    } else if (!active) {
        starcode_redirection_log(
            str::format("Setting redirection for %s in domain %s to %s", target, domain, destination));
        // The trim removes the trailing blank left when the old flag was empty, giving just "#t".
        flag = (str("#t ") + flag).trim(str::lws);
        night = (destination + str(" ") + night).trim(str::lws);
    } else {
        starcode_redirection_log(
            str::format("Changing redirection for %s in domain %s to %s", target, domain, destination));
        // The old destination is dropped before the new one goes in front; otherwise each change
        // would add a word and clearing would bring back an earlier destination.
        night = (destination + str(" ") + starcode_after_first_word(night)).trim(str::lws);
    }
    groups.set(row, flag_column, flag, false, false);
    groups.set(row, night_column, night, true, true);
    return 1;
}

int set_domain_group_redirections(int acting_account, int domain_id, const str& table_name,
                                  const str& flag_column, const str& night_column, const str& destination)
{
    int count = 0;
    str domain(domain_id, 0);
    // The table name doubles as the account type, so one argument both selects the accounts and
    // names the table to write. Groups the acting account may not redirect add 0.
    for (int row = users.first_row_id(); row > 0; row = users.next_row_id(row))
        if (users.get(row, column::domain) == domain && users.get(row, column::type) == table_name)
            count += set_group_redirection(domain_id, acting_account, row, table_name, flag_column, night_column,
                                           destination);
    return count;
}

str starcode_group_redirection_code(starcode& script, const str& argument)
{
    // An empty list is refused before any lookup. The state is entered here and the empty return
    // tells the matcher that this code gave no word.
    if (get_extension_field(script.acting_account, column::predir).empty()) {
        script.enter_state("not_allowed");
        return str();
    }
    // Kept for starcode_group_redirection_key, which looks the name up again when "#" arrives. An
    // empty argument is stored too and stands for every group of the domain.
    script.pending() = argument;
    if (argument.empty())
        return "cfaa";
    int target = find_account(script.domain_id, argument, false);
    if (target == 0) {
        script.enter_state("not_exist");
        return str();
    }
    // Only the type is checked here; whether this particular group may be redirected is decided
    // later in set_group_redirection.
    str type = users.get(target, column::type);
    if (type == "attendants" || type == "acds" || type == "hunts")
        return "cfaa";
    script.enter_state("not_allowed");
    return str();
}

// Every group of the domain, or the one named in `i2`, redirected to the
// destination: how many could be.
static int starcode_redirect_groups(starcode& script, const str& destination, bool named)
{
    static const char* const group_tables[] = {"attendants", "hunts", "acds"};
    int target = named ? find_account(script.domain_id, script.pending(), false) : 0;
    // A name that no longer resolves must stop here, because in the loop a target of 0 means the
    // whole domain.
    if (named && target == 0)
        return 0;
    int count = 0;
    for (const char* name : group_tables) {
        if (target == 0)
            count += set_domain_group_redirections(script.acting_account, script.domain_id, name, column::flag, column::night,
                                                   destination);
        else if (users.get(target, column::type) == name)
            count += set_group_redirection(script.domain_id, script.acting_account, target, name, column::flag, column::night,
                                           destination);
    }
    return count;
}

bool starcode_group_redirection_key(starcode& script, const str& key)
{
    if (key == "#" && script.state == "cfaa1") {
        bool named = !script.pending().empty();
        // The typed digits are the destination. A count of 0 means that no group was found or none
        // was permitted, and both lead to "not_allowed".
        int count = starcode_redirect_groups(script, script.digits(), named);
        script.enter_state(count < 1 ? "not_allowed" : "cfae2");
        return true;
    }
    // Once a digit has been typed, "*" is not taken here and the function returns false. Before
    // that, the empty destination makes set_group_redirection clear, and passing false for named
    // applies it to the whole domain.
    if (key == "*" && (script.state == "cfaa" || script.state == "cfaa1") && script.digits().empty()) {
        int count = starcode_redirect_groups(script, str(), false);
        script.enter_state(count < 1 ? "not_allowed" : "cfad");
        return true;
    }
    return false;
}
