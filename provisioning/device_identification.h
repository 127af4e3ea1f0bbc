// provisioning/device_identification.h -- which file entry answers a phone's
// request, which vendor made a MAC, and whether a User-Agent is a phone's.
// Owns:    nothing; reads the definitions.
// Lock:    none needed: each call reads the set of definitions in force when
//          it began (the web dispatcher asks match_pnp_user_agent without
//          ctrl_run_mutex; the provisioning path and TFTP hold it).
// Runs on: web connection threads, the main thread.
#pragma once

#include "runtime/str.h"

// True for 0-9, a-f and A-F (only the low byte of c counts).
bool is_hex_digit(int c);
// '?' matches any byte, '#' a hex digit, anything else itself (case counts);
// name and pattern have the same length.
bool matches_file_pattern(const str& name, const str& pattern);
// The bytes before the first zero byte; empty when there is none.
str read_nul_terminated(const str& bytes);
// The first entry by name whose pattern matches decides: its name when it
// allows the protocol ("tftp", "http", "https"), else empty; then
// out_requires_auth is whether it wants credentials. No match: empty, and
// out_requires_auth stays as it was.
str find_pnp_entry_for_mac(const str& file_name, const str& protocol, bool& out_requires_auth);
// The vendor of the MAC's first six characters, upper-cased; empty when
// unknown.
str vendor_of_mac(const str& mac);
// Whether one of the User-Agent patterns (case counts) finds the text.
bool match_pnp_user_agent(const str& user_agent);
