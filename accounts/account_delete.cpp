// accounts/account_delete.cpp -- the cascades of deleting an account or a
// name (see the header).
#include "accounts/account_delete.h"

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "accounts/button_profile_rows.h"
#include "accounts/recording_files.h"
#include "accounts/scheduled_conference_hooks.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "accounts/registration_rows.h"
#include "accounts/button_users.h"
#include "db/select_all.h"
#include "runtime/lock_check.h"

namespace {

// Deletes an account or one of its names, together with the rows and recording files that hang on
// it. delete_account reaches the detail row through cells of the `users` row, so the `users` row
// goes after it. delete_alias removes one name and then promotes another or hands over to
// delete_account; delete_alias_or_account may repeat that for every name. Both paths end by
// refreshing the domain's alias index and button users, unless domain_being_deleted holds that
// domain.
void remove_cell_files(int row, table& detail, const char* const* columns, int count)
{
    for (int i = 0; i < count; i++)
        remove_recording_file(detail.get(row, columns[i]));
}

// The detail row of the account's type and the files it names.
void delete_detail_row(int account_id, const str& type, int row)
{
    // File names are built from cells of the detail row, so the files go before the row does.
    if (type == "extensions") {
        remove_recording_file(recorded_name_file(account_id));
        for (const str& word : space_words(extensions.get(row, column::personal_greetings)))
            remove_recording_file(personal_greeting_file(account_id, word));
    } else if (type == "attendants") {
        const char* const files[] = {"wavfile", "wf1", "wf2", "wf3", "wf4", "wf5"};
        // The count must match the array, because the helper receives a bare pointer and cannot
        // see its length.
        remove_cell_files(row, attendants, files, 6);
    } else if (type == "ivrnodes") {
        const char* const files[] = {"wavfile"};
        remove_cell_files(row, ivrnodes, files, 1);
    } else if (type == "acds") {
        const char* const files[] = {"wavfile0", "wavfile1", "wavfile2", "wavfile3", "wavfile4",
                                     "wavfile5", "wavfile6", "wavfile7", "wavfile8", "wavfile9"};
        remove_cell_files(row, acds, files, 10);
    } else if (type == "conferences") {
        for (int schedule : schedules.select_rows(column::id, str(account_id, 0), all_rows, 0, false))
            remove_scheduled_conference(schedule);
    } else if (!is_account_type_name(type)) {
        // An unknown or empty type names no detail table, so there is nothing to look up or
        // delete.
        return;
    }
    // The type names its detail table.
    find_table(type).delete_row(row);
}

}  // namespace

// The domain whose whole cascade runs now: its index is rebuilt once at the
// end, not after each of its names (which made deleting a big domain take
// time quadratic in its names under the big lock).
static int domain_being_deleted = 0;

void begin_domain_cascade(int domain_id)
{
    // There is one slot, so cascades cannot nest: a second begin replaces the first domain.
    domain_being_deleted = domain_id;
}

void end_domain_cascade()
{
    domain_being_deleted = 0;
}

static void refresh_domain_after_delete(int domain_id)
{
    // The slot holds 0 outside a cascade, so without the first test an account in domain 0 would
    // look like part of one.
    if (domain_id != 0 && domain_id == domain_being_deleted)
        return;
    update_domain_alias_index(domain_id);
    resolve_button_users(domain_id);
}

void delete_account(int account_id)
{
    expect_ctrl_run_mutex();
    // Read while the `users` and `user_alias` rows still exist; the refresh at the end needs it
    // after both are gone.
    int domain_id = get_account_domain(account_id);
    str account_text(account_id, 0);
    delete_registrations_by(column::tuser, account_text);
    delete_registrations_by(column::fuser, account_text);
    int profile = button_lists.find_first_row(column::user, account_text);
    if (profile != 0)
        delete_button_profile(profile);
    login.delete_rows(column::e, account_text);
    login.delete_rows(column::g, account_text);
    macs.delete_rows(column::user, account_text);
    adrbook.delete_rows(column::user, account_text);
    delete_detail_row(account_id, users.get(account_id, column::type), users.get(account_id, column::id).to_int());
    for (int message : messages.select_rows(column::user, account_text, all_rows, 0, false)) {
        // The file name is in the message row, so the file is removed first.
        remove_recording_file(messages.get(message, column::filename));
        messages.delete_row(message);
    }
    users.delete_row(account_id);
    user_alias.delete_rows(column::user, account_text);
    refresh_domain_after_delete(domain_id);
}

void delete_alias(int alias_id)
{
    expect_ctrl_run_mutex();
    // A domain's cascade meets names that went with their account already.
    if (!user_alias.has_row(alias_id))
        return;
    int account_id = user_alias.get(alias_id, column::user).to_int();
    int primary = users.get(account_id, column::alias).to_int();
    // Must come before the name is deleted: an account with an empty `domain` cell takes its
    // domain from the primary alias.
    int domain_id = get_account_domain(account_id);
    user_alias.delete_row(alias_id);
    if (alias_id == primary && account_id != 0) {
        // The deleted row no longer matches here, so 0 means that was the last name.
        int next = user_alias.find_first_row(column::user, str(account_id, 0));
        if (next == 0) {
            delete_account(account_id);
        } else {
            users.set(account_id, column::alias, str(next, 0), false, false);
            // The domain follows the new primary name, which may lie in another domain than the
            // old one.
            users.set(account_id, column::domain, user_alias.get(next, column::domain), true, true);
        }
    }
    refresh_domain_after_delete(domain_id);
}

void delete_alias_or_account(int alias_id)
{
    expect_ctrl_run_mutex();
    int account_id = user_alias.get(alias_id, column::user).to_int();
    bool primary = account_id != 0 && users.get(account_id, column::alias).to_int() == alias_id;
    if (!primary || domains.get(get_account_domain(account_id), column::delete_alias) != "true") {
        delete_alias(alias_id);
        return;
    }
    // With names 7 (primary) and 9, deleting 7 makes 9 primary, and deleting 9 finds no name left
    // and deletes the account.
    for (int row : user_alias.select_rows(column::user, str(account_id, 0), all_rows, 0, false))
        delete_alias(row);
}
