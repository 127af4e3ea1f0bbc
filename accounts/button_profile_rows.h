// accounts/button_profile_rows.h -- the rows of button profiles: which
// profile an account's phones use, and making, copying and deleting
// profiles with their keys. They touch only the tables, so they sit here,
// below the registration code that prints and sends the keys
// (registrar/button_lists.h), where the deletions of accounts and domains
// can reach them.
// Owns:    nothing: the rows live in the persistent tables `button_lists`
//          (one per profile, its row id the profile id) and `buttons` (one
//          per key, its `profile` naming the list).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application's threads (bus events, web forms).
#pragma once

#include "runtime/str.h"

// The profile the account's phones use: the `button_lists` row whose `user`
// is the account (a personal profile), else, for an extension account, its
// extension column `profile` as a number; 0 when there is none.
int account_button_profile(int account_id);

// A new, empty domain profile named name in the domain, written at once.
// Nothing for domain 0. The new profile id; 0 when none was made.
int create_button_list(int domain_id, const str& name);

// A new domain profile (the source's domain; its owner is not copied) named
// name, with a copy of every key of the source in ascending row id; all rows
// written at once. Nothing for profile 0 or a profile that does not exist.
// The new profile id; 0 when none was made.
int copy_button_list(int profile_id, const str& name);

// Deletes the profile's keys, then the profile. Nothing for 0.
void delete_button_profile(int profile_id);
