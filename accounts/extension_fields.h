// accounts/extension_fields.h -- writing the cells of an extension and what
// each change sets going; the web's actions on an account.
// Owns:    nothing; writes `extensions`, `users`, and keeps the volatile
//          tables `macs` (phones by MAC address) and `cells` (mobile numbers)
//          in step with the columns `mac` and `cell_dis`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads; start-up (the database check).
//
// Every write of an extension column goes through set_extension_field: phones,
// CSTA monitors, web consoles, the wakeup scheduler and the ACD queues learn
// of a change from it, before it returns. "agent_login" is no column: writing
// it logs the agent in or out of its queues and stores nothing.
#pragma once

#include "runtime/str.h"

// Writes the cell of the account's extension row (the row named by its
// `users`.`id`; the type is not checked) with its side effects:
//   mac       cleaned to upper-case hex addresses joined by single spaces
//             ("*", "?" or empty: no address); an address that an account of
//             another domain has stops everything ("MAC %s already used in
//             different domain"); else the account's `macs` rows are rebuilt;
//   cell_dis  the account's `cells` rows are rebuilt in stored number form;
//   wakeup    brought to "H:MM"; the scheduled wakeup call is replaced;
//   agent_login  login ("true" in any case) or logout; nothing stored.
// These run even when the value does not change. A changed value is written
// at once and announced as its column asks (password, cfr, vm_indicator,
// cfa, cfb, cfn, cfn_timeout, dnd).
void set_extension_field(int account_id, const str& column, const str& value);
// Whether the name is a field set_extension_field takes that is no column
// ("agent_login"): forms and single requests pass it on like a column.
bool is_extension_action_field(const str& name);

// Web actions on the account that owns the alias row; an alias that does not
// exist does nothing.
void enable_account(int alias_id);
void disable_account(int alias_id);     // an extension also loses its registrations
void reboot_account_phones(int alias_id);

// Empties the extension row after removing the account's recordings,
// messages and address-book rows; with keep, the SIP and web passwords, the
// mailbox PIN, the MAC addresses and the button profile are written back and
// `name_use` becomes "false".
void reset_extension(int account_id, bool keep);
// Calls in progress of the account: `legs` rows whose `ext` is its id.
int count_account_legs(int account_id);
// Deletes the registrations made by the account (`tuser`).
void clear_account_registrations(int account_id);
