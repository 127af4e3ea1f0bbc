// accounts/registration_restore.h -- bringing the stored registration state in
// line with a freshly loaded configuration: saved bindings get an expiry on
// this process's clock or go, `regidx` and every extension's `avail` are
// emptied, and the IP access list is filled again from `accesslist`.
// Owns:    nothing; writes `registrations`, `regidx`, `extensions` and the
//          network layer's access list.
// Lock:    as check_database_sanity (accounts/database_sanity.h);
//          access_list_set takes the access list's own lock per entry.
// Runs on: main at start-up; the restoring thread in the restart after a
//          configuration restore.
//
// Nothing goes to the core: it learns of bindings when phones register again.
// It lives above db/ because deleting a registration is the registrar's.
#pragma once

// Runs right after check_database_sanity, before anything can register.
void restore_registrations();
