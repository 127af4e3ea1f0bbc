// provisioning/template_values.h -- the values that the directives of a
// provisioning template insert: the system's own addresses, ports and URLs as
// the phone sees them, the account's names, passwords and settings, its
// domain's provisioning credentials, buttons, paging groups, address book and
// time-zone rules; and the table lookups the template processor shares.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (the template processor).
// Runs on: the thread that serves the request.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// What one directive sees of its expansion.
struct template_context {
    const std::map<str, str>* variables = nullptr;   // the request's variables
    str encoding;                                    // "xml" escapes
    int id = 0;                 // the current id: an account, or an address-book row in its loop
    int account = 0;            // the current id as an account; 0 inside an address-book loop
    bool in_address_book = false;
    bool has_ids = false;       // the ids list is not empty
    std::vector<str>* secrets = nullptr;  // collects the passwords and PINs inserted
};

// The directive's words: split at runs of spaces, the first one the key.
std::vector<str> template_words(const str& directive);

// Appends the value of a value directive (key lower-cased, words as split,
// directive the whole trimmed text) when the key names one; false otherwise.
bool append_template_value(str& out, const str& key, const std::vector<str>& words, const str& directive,
                           const template_context& context);

// The value of the provisioning parameter named exactly so; false when there
// is none.
bool find_pnp_parameter(const str& name, str& out_value);

// The types of the account's buttons of that number that belong to its
// button profile in its domain, in ascending row id.
std::vector<str> account_button_types(int account_id, const str& number);

// The address-book rows an address-book loop walks for the accounts: each
// account's own rows, then its domain's shared rows.
std::vector<int> address_book_rows(const std::vector<int>& accounts);
