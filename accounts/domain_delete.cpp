// accounts/domain_delete.cpp -- the cascades of deleting a domain or one of
// its names (see the header).
#include "accounts/domain_delete.h"

#include "accounts/account_delete.h"
#include "accounts/alias_index.h"
#include "accounts/button_profile_rows.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/log.h"
#include "accounts/registration_rows.h"
#include "runtime/lock_check.h"

// Deletes a whole domain, or one of its names with the domain following when no name is left.
// Everything that carries the domain's id goes before the `domains` row itself, and the indexes
// are rebuilt last. Both functions require ctrl_run_mutex to be held.
void delete_domain(int domain_id)
{
    expect_ctrl_run_mutex();
    str domain_text(domain_id, 0);
    // Brackets the account deletions; end_domain_cascade must follow once the loop over the names
    // is done.
    begin_domain_cascade(domain_id);
    for (int alias : user_alias.select_rows(column::domain, domain_text, all_rows, 0, false))
        delete_alias(alias);
    end_domain_cascade();
    for (int plan : dial_plan.select_rows(column::domain, domain_text, all_rows, 0, false))
        delete_dial_plan(plan);
    for (int trunk : trunks.select_rows(column::domain, domain_text, all_rows, 0, false))
        trunks.delete_row(trunk);
    delete_registrations_by(column::domain, domain_text);
    adrbook.delete_rows(column::domain, domain_text);
    for (int profile : button_lists.select_rows(column::domain, domain_text, all_rows, 0, false))
        delete_button_profile(profile);
    domains.delete_row(domain_id);
    rebuild_all_domain_indexes();
}

void delete_domain_alias(int row_id)
{
    expect_ctrl_run_mutex();
    // The domain and name are read before delete_row, as they are needed afterwards.
    int domain_id = domain_alias.get(row_id, column::domain).to_int();
    str name = domain_alias.get(row_id, column::name);
    str primary = domains.get(domain_id, column::name);
    domain_alias.delete_row(row_id);
    // Deleting a further name ends here, and the primary stays.
    if (domain_id == 0 || name != primary)
        return;
    // The deleted row is already gone, so this finds a remaining name, or 0 when there is none.
    int next = domain_alias.find_first_row(column::domain, str(domain_id, 0));
    if (next != 0) {
        domains.set(domain_id, column::name, domain_alias.get(next, column::name), true, true);
        return;
    }
    if (log_enabled(5, 2))
        log_message(5, 2, "Deleting last alias, removing all domain data", str::null);
    delete_domain(domain_id);
}
