// accounts/tz_parameters.h -- one value of a zone for phone provisioning and the
// web pages, by a short key: the offset in several notations, the fields of
// the DST rule, whole rules in two vendor notations, the time server to use,
// and the zone's extra elements of "timezones.xml".
// Owns:    nothing.
// Lock:    timezone_mutex only while the entry is copied; the rest runs on the
//          copy. The caller holds no lock of the zones.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// The value of key (compared in lower case) for the zone; extra is the address
// of the asking phone, used by "ntp-adr". Empty for an unknown zone, and for an
// unknown key unless the zone has an extra element of that name.
str get_timezone_parameter(const str& zone, const str& key, const str& extra);
