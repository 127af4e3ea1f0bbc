// calls/ring_registrations.h -- placing the ringing legs of a call towards
// registered phones: one new leg and one StartDialog per registration.
// Owns:    nothing; writes new `legs` rows, reads `registrations`, `cobjs`,
//          `users`, `user_alias`, `extensions` and `domains`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (the call scripts).
//
// Which registrations ring is the caller's choice: nothing is checked here.
// A row without a contact still gets a leg and a StartDialog with an empty
// URI, and the core's answer comes back as a response event.
#pragma once

#include <vector>

#include "runtime/str.h"

// One outgoing leg per `registrations` row, in list order, joined to
// call_object: a Call-ID of our own, the From and To name-addrs with their
// user parts in the domain's dialable form, the identity account's
// name-addr as Identity (0: none), the registering account's name and
// extension password as credentials, the callee's extension codecs, and the
// other leg's bus name as OtherSide. Each leg gets `ext` = callee_account,
// `pic` = picture and the call object's `type`. After the last one the
// callee's lamps are told. The new legs' row ids in list order; an empty
// list does nothing at all.
std::vector<int> ring_registrations(const std::vector<int>& registrations, int call_object, int other_leg,
                                    const str& from, const str& to, int identity_account, int callee_account,
                                    bool secure, const str& alert_info, const str& picture, bool analyse_dtmf);
