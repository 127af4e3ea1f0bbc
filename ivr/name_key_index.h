// ivr/name_key_index.h -- dial by name's index: per domain, the key strings
// (keypad digits) of its extensions' first and display names, sorted, so a
// search reads only the entries that begin with the keys typed.
// Owns:    the index (not stored: built from `users` and `extensions`), with
//          the change counts of both tables it was built at.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
#pragma once

#include <string>
#include <vector>

#include "runtime/str.h"

struct name_key_entry {
    std::string keys;   // the name as keypad digits
    int account_id;
};

// One domain's extensions, each list sorted by key string, then account id.
struct domain_name_keys {
    std::vector<name_key_entry> first_names;
    std::vector<name_key_entry> display_names;
};

// An extension whose key string begins with the keys typed, and that string.
struct name_key_match {
    int account_id;
    const std::string* keys;   // in the index: valid until its next use
};

// The entries of the domain (its `users` rows of type "extensions" whose
// `domain` cell is domain_text). The whole index is built again on the first
// call after any change of `users` or `extensions` (an account made, moved or
// deleted, a name changed); the reference holds until the next call.
const domain_name_keys& domain_name_key_index(const str& domain_text);

// The domain's extensions whose first-name key string begins with keys, else
// whose display-name key string does, with the string that matched, by
// ascending account id.
void find_name_key_matches(const str& domain_text, const str& keys, std::vector<name_key_match>& out);
