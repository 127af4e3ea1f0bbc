// registrar/registration_lookups.h -- the application's look-ups over its
// `registrations` rows: the subscriptions of an account to an event, the
// test that drops rows whose expiry has passed, the push of a changed
// password to the core, the account that takes an account's calls, the
// permission to watch an account's dialog state and the HTML table of an
// account's registrations.
// Owns:    nothing; reads `registrations` and `regidx` (and deletes expired
//          rows met on the way), `users` and `extensions`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker, the web connection threads, housekeeping.
#pragma once

#include <set>

#include "runtime/str.h"
#include "runtime/time.h"

// False, and the row deleted with its `regidx` entries, when its `date` lies
// 1.5 s or more before now (the whole seconds left, half a second added and
// rounded toward zero, fall below 0). An empty `date` counts as current, as does a row that is gone.
bool registration_is_current(int row_id, const rtimestamp& now);
// The row ids (ascending, once each) of the account's current subscriptions
// to the event: rows with it in `tuser`, and the list subscriptions whose
// `regidx` entries name it as a member.
std::set<int> find_subscriptions(int account_id, const str& event);
// Sends the extension's `password` to the core (SetPassword) for every
// current row with the account in `tuser`, whatever its event. The password
// goes only on the bus, never into a log line.
void push_account_password(int account_id);
// The account of an extension's `cfr` in its own domain, else the account.
int redirect_target_account(int account_id);
// True when the watched account's `dialog_subscribe` is empty, the watcher is
// the watched account, or one of its blank-separated patterns matches the
// watcher's account name.
bool may_watch_dialog(int watched_account_id, int watcher_account_id);
// The HTML table of the rows with the account in `fuser` (expired rows are
// deleted and left out); empty when the account has none at all. Every
// inserted value is HTML-escaped; the action column links to
// "<link>?checksync=<row>" when the action title is not empty.
str format_registration_table(int account_id, const str& link, const str& contact_title,
                              const str& user_agent_title, const str& expiry_title, const str& event_title,
                              const str& account_title, const str& action_title);
