// webcontent/console_watch.h -- what the console answers share: the XML
// envelopes (webcontent/ajax_envelopes.h), the accounts a console watches (from the patterns of its
// extension's `pacusers`) and the parties of a call object.
// Owns:    nothing; reads `users`, `user_alias` and `extensions`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"
#include "webcontent/ajax_envelopes.h"


// Account name -> account id, in byte order of the names. Entries whose id is
// 0 are skipped by every reader.
typedef std::map<str, int> watched_account_map;

// Adds the extensions of the domain, other than the account itself, whose
// name matches one of the blank-separated patterns in the column of the
// account's extension and that may watch the account's dialog state (the
// first matching pattern counts; an account is added once).
void collect_watched_accounts(int domain_id, int account_id, watched_account_map& out_map, const str& column);

// The names of a `pacusers` list (each entry's first field, trimmed): the
// conference rooms and queues a console shows.
std::vector<str> console_chosen_names(const str& list);

// The user part of a call party ("sip:201@h", "<sip:201@h>;tag=x" and
// "Ann <sip:201@h>" all give 201).
str call_party_user(const str& party);
// The account of that name in the domain; 0 when there is none.
int call_party_account(int domain_id, const str& name);
