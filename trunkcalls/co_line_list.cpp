// trunkcalls/co_line_list.cpp -- a trunk's CO-line accounts made to match
// its line list, and the list read back (see co_lines.h).
#include <set>

#include "accounts/account_create.h"
#include "accounts/account_delete.h"
#include "accounts/account_fields.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "trunkcalls/co_lines.h"

// The CO-line account of the row, 0 when there is none.
static int coline_account(int coline_id)
{
    // The type belongs to the search because accounts of other types use `id` for rows of their
    // own tables, so the number alone could match a wrong account.
    return users.find_row_2(column::type, "colines", column::id, str(coline_id, 0));
}

static str word_name(const str& word)
{
    // "line1:o" gives "line1"; a word starting with the colon gives an empty name, which
    // set_trunk_colines skips.
    int colon = word.find(":");
    return colon < 0 ? word : word.substr(0, colon);
}

static str word_direction(const str& word)
{
    // No colon and nothing after it both give an empty direction. That equals neither "i" nor "o",
    // so allocate_coline may choose the line for calls either way.
    int colon = word.find(":");
    return colon < 0 ? str() : word.substr(colon + 1);
}

// Keeps a line named in the list (its word leaves the set) or deletes it.
static void keep_or_delete_line(int coline_id, int account_id, std::set<str>& words, const str& dialog_subscribe)
{
    str name = get_account_name(account_id);
    for (auto it = words.begin(); it != words.end(); ++it) {
        // Only the names are compared, so a changed direction keeps the account and just rewrites
        // the line's `type`.
        if (word_name(*it) != name)
            continue;
        users.set(account_id, column::dialog_subscribe, dialog_subscribe, true, false);
        colines.set(coline_id, column::type, word_direction(*it), true, false);
        if (log_enabled(8, 7)) {
            log_message(8, 7, str::format("coline %s already existis", format_arg(name)), str::null);
            log_message(8, 7, str::format("Erasing coline %s from the list", format_arg(name)), str::null);
        }
        // What remains in the set afterwards is what set_trunk_colines creates. The erase
        // invalidates the iterator, so the loop must be left at once.
        words.erase(it);
        return;
    }
    if (log_enabled(8, 7))
        log_message(8, 7,
                    str::format("Deleting coline %s (user = %d) from the system", format_arg(name),
                                format_arg(account_id)),
                    str::null);
    delete_account(account_id);
    // Checked after the account's deletion, so a row that is already gone is not deleted again.
    if (colines.has_row(coline_id))
        colines.delete_row(coline_id);
}

// False when the account could not be created.
static bool create_line(int trunk_id, const str& word, const str& dialog_subscribe, int domain_id)
{
    str name = word_name(word);
    if (log_enabled(8, 7))
        log_message(8, 7, str::format("coline %s is being created, size = %d", format_arg(name), format_arg(1)),
                    str::null);
    http_session session;
    // create_account gets the domain through the variables of a session made just for this call.
    session.variables["domain"] = str(domain_id, 0);
    int account_id = create_account(session, std::vector<str>{name}, "colines");
    if (account_id == 0) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("Could not create CO line %s", format_arg(name)), str::null);
        return false;
    }
    // The line row is made only once the account exists, so a failed creation leaves no row
    // without an account.
    int line = colines.new_row(false);
    // This link from account to line is what coline_account searches by.
    users.set(account_id, column::id, str(line, 0), false, false);
    users.set(account_id, column::dialog_subscribe, dialog_subscribe, true, false);
    colines.set(line, column::trunk, str(trunk_id, 0), false, false);
    colines.set(line, column::type, word_direction(word), true, false);
    return true;
}

void set_trunk_colines(int trunk_id, const str& line_list, const str& dialog_subscribe, int domain_id)
{
    // As a set, identical words count once, and new lines are created in sorted order rather than
    // in list order.
    std::set<str> words = split_to_set(line_list, ' ');
    // Existing lines are settled before any are created. With lines a and c and the list "a b:o",
    // a is kept, c is deleted, and b is then created with direction "o".
    for (int line : colines.select_rows(column::trunk, str(trunk_id, 0), 0x7fffffff, 0, false)) {
        int account_id = coline_account(line);
        if (account_id != 0)
            keep_or_delete_line(line, account_id, words, dialog_subscribe);
    }
    // The first failed creation ends the loop; lines created before it stay.
    for (const str& word : words)
        if (!word_name(word).empty() && !create_line(trunk_id, word, dialog_subscribe, domain_id))
            return;
}

void get_trunk_coline_names(int trunk_id, str& out_line_list, str& out_dialog_subscribe)
{
    out_line_list = str();
    out_dialog_subscribe = str();
    for (int line : colines.select_rows(column::trunk, str(trunk_id, 0), 0x7fffffff, 0, false)) {
        int account_id = coline_account(line);
        if (account_id == 0)
            continue;
        // The first non-empty value stands for the whole trunk, as set_trunk_colines writes one
        // value to the lines it keeps or creates.
        if (out_dialog_subscribe.empty())
            out_dialog_subscribe = users.get(account_id, column::dialog_subscribe);
        if (!out_line_list.empty())
            out_line_list += " ";
        out_line_list += get_account_name(account_id);
        str direction = colines.get(line, column::type);
        // Same "name:direction" form that set_trunk_colines reads, so the text can be passed back
        // to it.
        if (!direction.empty())
            out_line_list += ":" + direction;
    }
}
