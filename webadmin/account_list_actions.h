// webadmin/account_list_actions.h -- what the account list does to the
// accounts whose alias rows are ticked: delete, disable, enable, reboot their
// phones, clear their registrations, and empty one field of the selected
// extensions (cell phone, email, MAC, do-not-disturb).
//
// Every operation takes the ticked fields and an alias_scope that names the
// aliases this login may touch; a ticked row outside it, an id without a
// row, and (for the field clearing) an account that is no extension are
// passed over without a message.
// Owns:    nothing; writes `users`, `user_alias`, `extensions` and
//          `registrations` through the accounts' own operations.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

struct alias_scope {
    str domain;             // the alias's `domain` must equal it as text...
    bool any_domain = false;    // ...unless this is set
    int own_account = 0;    // not 0: the alias's `user` must equal it
};

// The alias row exists and lies inside the scope.
bool alias_in_scope(int alias_row, const alias_scope& scope);

// Deletes the alias, or the whole account when it is the primary alias and
// the domain's `delete_alias` is "true".
void delete_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope);
// `disabled` "true" (an extension also loses its registrations), or "false".
void disable_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope);
void enable_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope);
// The extensions' phones get a NOTIFY "check-sync" and restart.
void reboot_selected_accounts(const std::map<str, str>& fields, const alias_scope& scope);
// The stored registrations of the accounts (alias `user` not 0).
void clear_selected_registrations(const std::map<str, str>& fields, const alias_scope& scope);

// One extension column emptied (dnd: "false") through set_extension_field,
// which keeps the MAC and cell phone indexes current.
void remove_selected_cellphones(const std::map<str, str>& fields, const alias_scope& scope);
void remove_selected_emails(const std::map<str, str>& fields, const alias_scope& scope);
void remove_selected_macs(const std::map<str, str>& fields, const alias_scope& scope);
void reset_selected_dnd(const std::map<str, str>& fields, const alias_scope& scope);
