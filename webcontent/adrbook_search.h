// webcontent/adrbook_search.h -- the address-book search of the phone menus:
// entries of the domain's book, a personal book and the domain's extensions
// whose first or family name starts with the digits typed on a keypad,
// collected in one ordered map so that equal entries show once.
// Owns:    nothing; reads `adrbook`, `users` and `extensions`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

struct adrbook_entry {
    str first;
    str last;       // family name (an extension's display name)
    str name;       // first, a blank when both are set, last
    str number;     // what is dialled
    str display;    // the number as shown
};

// By "family first number": a later entry of the same key replaces an
// earlier one.
typedef std::map<str, adrbook_entry> adrbook_entry_map;

// Each byte as the keypad digit of its letter ("a"-"c" 2 ... "w"-"z" 9, either
// case); every other byte "0".
str keypad_digits(const str& text);

// Whether a first or family name starts with the typed digits (every entry
// passes when none are typed).
bool adrbook_names_match(const str& first, const str& last, const str& digits);

// The rows in the given order that pass the filter, at most limit of them;
// rows without a name or a number are skipped and not counted.
void collect_adrbook_entries(adrbook_entry_map& entries, const std::vector<int>& rows, const str& digits, int limit);
// The domain's shared book (rows of the domain with an empty `user`).
void collect_domain_adrbook(adrbook_entry_map& entries, const str& domain_id, const str& digits, int limit);
// The account's personal book (rows whose `user` is the account).
void collect_personal_adrbook(adrbook_entry_map& entries, const str& account_id, const str& digits, int limit);
// The extensions of the domain with a first or display name that pass the
// filter, dialled and shown by their account name.
void collect_domain_extensions(adrbook_entry_map& entries, int domain_id, const str& digits);
