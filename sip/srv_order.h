// sip/srv_order.h -- the order in which the records of an SRV or NAPTR answer
// are tried, and the small word tests that the DNS routing makes on answers.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread (the routing calls it under srv_run_mutex; the trunk
//          code orders its SRV answers with it too).
#pragma once

#include <vector>

#include "runtime/str.h"

// RFC 2782 order of a cached SRV answer (one "priority weight target port"
// line per record): lowest priority first; within one priority a weighted
// random draw, a line taken with a chance proportional to its weight. Lines
// of weight 0 keep their order when every weight of the group is 0. A NAPTR
// answer orders the same way, its order and preference standing for priority
// and weight. Lines whose priority is above 65535 or below 0 are left out.
std::vector<str> order_srv_records(const str& answer);

struct naptr_flags {
    bool s = false;     // next: an SRV lookup
    bool a = false;     // next: A and AAAA lookups
    bool u = false;     // the result is a URI
    bool p = false;     // protocol-specific; not supported
};
// The four flags of a NAPTR flags field, in either letter case; other
// characters are ignored.
naptr_flags parse_naptr_flags(const str& flags);

// The items of a NAPTR services field ("SIP+D2U", "E2U+sip:..."), split at
// ":" and "+", a run of separators counting as one.
std::vector<str> naptr_service_items(const str& services);
// True when an item is "sip" or "sips" (any case) before the first empty item.
bool naptr_service_is_sip(const str& services);

// Only digits and dots, and exactly three dots.
bool is_ipv4_literal(const str& text);
// Only hexadecimal digits and colons, and at least one colon.
bool is_ipv6_literal(const str& text);
