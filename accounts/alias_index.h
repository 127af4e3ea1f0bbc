// accounts/alias_index.h -- per domain, the names of its accounts in name
// order, which the web pages page through; and the counts and lists over it.
// Owns:    domain_alias_index (not stored: rebuilt from `user_alias`), the watch
//          on `user_alias` that keeps it current.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads; the configuration load.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// domain_id -> one `user_alias` row id per distinct name of the domain, in
// unsigned byte order of the names with a prefix before its extensions ("40",
// "400", "41", "alice"). Of two rows with one name, the later in the table's
// order stands.
extern std::map<int, std::vector<int>> domain_alias_index;

// The index is kept current: every write of an alias row's `name` or `domain`
// cell (a row made, changed, deleted or loaded, however it is written) marks
// the domains involved, and the next reader fills their entries again.

// Fills the domain's entry again from `user_alias` (created when missing).
// Runs after an account or an alias of the domain is created or deleted.
void update_domain_alias_index(int domain_id);
// The alias row of the name in the domain, from the index alone (no walk over
// the domain's aliases); 0 when the domain carries no such name. Of two rows
// with one name it is the one the table store finds first (the index entry
// is the one it lists last).
int find_domain_alias_row(int domain_id, const str& name);
// Empties the index, then for every domain in row order fills its entry and
// has its button profiles look up the accounts their buttons name again.
// Runs when the configuration is loaded and when a domain is created,
// renamed or deleted.
void rebuild_all_domain_indexes();

// Entries of the domain's index (an account with two names counts twice).
// "all" or the empty filter counts every entry; "r_extensions", "u_extensions"
// and "a_extensions" count extensions with a live registration binding,
// without one, and all of them; any other filter counts entries whose account
// type equals it.
int count_domain_accounts(int domain_id, const str& filter);
// Live registration bindings of the domain's extension accounts.
int count_domain_registrations(int domain_id);
// One table row "<tr><td>name</td><td>mac</td></tr>" for each extension of the
// domain with a MAC address, both escaped for HTML, appended to out.
void emit_mac_list(str& out, int domain_id);
