// accounts/account_delete.h -- removing an account with everything that
// refers to it, or one of its names.
// Owns:    nothing; deletes rows of `users`, `user_alias`, the detail tables,
//          `registrations`, `button_lists`, `login`, `macs`, `adrbook`,
//          `messages`, `schedules`, and recordings under recordings/.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web forms, the SOAP interface, the trunks' CO-line set-up,
//          the start-up database check.
//
// Nothing is reported: rows already gone and missing files are ignored.
// Calls in progress keep the account id until they end. The account's `cells`
// rows stay until the next start rebuilds that volatile table.
#pragma once

// The account, its detail row and recordings, its registrations, button
// profile, agent logins, MAC and address-book rows, messages and names.
void delete_account(int account_id);
// One name; the last name of an account takes the account with it, and when
// the primary name goes the first remaining one becomes primary (the account
// moves to that name's domain).
void delete_alias(int alias_id);
// The web's delete on an alias row: a primary name in a domain whose
// `delete_alias` is "true" deletes every name (so the account); otherwise
// only this name goes.
void delete_alias_or_account(int alias_id);
// Between these two, deletes in the domain leave its alias index and button
// users alone; the domain's own delete rebuilds them once at its end.
void begin_domain_cascade(int domain_id);
void end_domain_cascade();
