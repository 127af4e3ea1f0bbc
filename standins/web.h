// standins/web.h -- stand-in for the parts of the web server that are not
// built yet: the built-in file store, the dictionary and the console waiters.
// Of the pages, only web_pages::get_text is real: a stored page, a file of
// html/, else a built-in file (of which there is "timezones.xml" so far). The
// dictionary answers every item with the item itself.
// The console state waiters only count the call-state token.
// Owns:    call_state_token.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main at start-up; the web connection threads.
#pragma once

#include "runtime/str.h"

namespace web_pages {
void init();
// The global `webpages` row of that name (empty domain and user), else the file
// html/<name> (names holding '/' or '\\' or starting with '.' are refused), else
// the built-in file; a leading UTF-8 byte-order mark is removed; empty when
// there is none. Reads the `webpages` table: ctrl_run_mutex held or start-up.
str get_text(const str& name);
}
void load_dictionary();
// The dictionary text of the item in the group and language: the item itself
// until the dictionary lands.
str dict_translate(const str& group, const str& item, const str& language);
// Wakes the web sessions waiting for state changes of the account's domain
// (stand-in: logs only).
void post_state_change(int account_id, int domain_id, const str& xml, const str& kind);

// Advances the call-state token and wakes the web requests that wait for a
// change of call states (stand-in: the token only).
void post_call_state_change();
extern int call_state_token;
