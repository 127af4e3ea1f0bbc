// net/access_list.h -- the IP access list: white and black address prefixes, and
// the automatic black-listing of addresses that fail to authenticate.
// Owns:    access_list_v4 (11 prefix maps), access_list_v6 (3 prefix maps),
//          authentication_failures, authentication_list, exempt_addresses
//          (in access_list.cpp).
// Lock:    bw_mutex, taken by every function here; none may be called with it held.
// Runs on: the SIP thread and worker, the web connection threads and the
//          application worker; every call is short.
//
// The application keeps the persistent list and mirrors each change here with
// access_list_set and access_list_remove; the lists start empty.
#pragma once

#include <vector>

#include "runtime/str.h"
#include "runtime/time.h"

// 8 characters '0'/'1' per byte, most significant bit first.
str address_to_bit_string(const str& adr);

// Prefix lengths: IPv4 32, 30..24, 16, 8, 0; IPv6 128, 64, 0. Another length, or
// an address of neither 4 nor 16 bytes, changes nothing. allow: 1 white, 0 black.
void access_list_set(const str& adr, int prefix_length, int allow);
void access_list_remove(const str& adr, int prefix_length);
// The longest matching prefix decides; no entry: allowed (1). Any address of
// neither 4 nor 16 bytes, the empty one included, is refused (0).
int access_list_allows(const str& adr);
// True when a white entry, at any prefix length, covers the address, even
// below a longer black one: the address was named trusted on purpose, which
// a merely unlisted address was not.
bool access_list_white_covers(const str& adr);

// Counts a failed attempt, or clears the count on success; addresses under a
// white entry (at any prefix) are ignored, and so are the failures of an
// exempt address and of an address the list refuses already. The failure that reaches the setting
// blacklist_attempts within blacklist_period milliseconds enters the address
// black for its full length; both that and a released count send BlackListAdr
// (outside the lock).
void register_access_attempt(const rtimestamp& now, const str& adr, bool success, const str& reason);

// The addresses (raw bytes) that are never black-listed automatically on
// behalf of one owner (a trunk's name: its provider's addresses); an empty
// list forgets the owner. An exempt address is still refused by a black entry.
void access_list_set_exempt(const str& owner, const std::vector<str>& addresses);
void access_list_clear_exempt();
bool access_list_is_exempt(const str& adr);

// Empties the prefix maps and the failure records (tests; a full reload).
void access_list_reset();

int authentication_failure_count();
int authentication_list_count();
