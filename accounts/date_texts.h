// accounts/date_texts.h -- the fixed text forms of dates and times (email Date
// header, page time stamps, the SIP Date header, the compact local form) and
// the HTML select of the time zones.
// Owns:    nothing; the calendar fields come from get_local_time.
// Lock:    timezone_mutex, taken inside get_local_time and while the select
//          copies the zone list; the caller holds no lock of the zones.
// Runs on: any thread.
//
// Times are seconds since 1970 (unsigned 32-bit). The UTC forms convert in the
// empty zone name, which get_local_time takes as "GMT"; before the zones are
// loaded every field stays 0 and the names are "Dec" and "Sun".
#pragma once

#include <cstdint>
#include <map>

#include "runtime/str.h"

// "Jan".."Nov" for 1..11, "Dec" for 12 and every other value.
const char* month_name(int month);
// 1 = Sunday: "Mon".."Sat" for 2..7, "Sun" for 1 and every other value.
const char* weekday_name(int weekday);

str format_email_date(uint32_t t);          // "Tue, 05 Mar 2024 14:03:09 -0000"
str format_gmt_date(uint32_t t);            // "Mar, 5 2024 14:03:09 GMT"
str format_rfc1123_date(uint32_t t);        // "Tue, 5 Mar 2024 14:03:09 GMT"
// "2024 03 05 14:03:09 3": year, month, day, time, weekday with 1 = Sunday;
// out_offset gets the seconds added to UTC.
str format_local_time_parts(uint32_t t, const str& zone, int& out_offset);
str format_local_date_time(uint32_t t, const str& zone);

// Appends the select of the zones (in the order of "timezones.xml") named and
// identified by field, with the zone of the current value selected; label,
// when not empty, is an empty first option. Names and the label are escaped
// for HTML. The current value: the global setting named field, else the cell
// that field designates for the request (get_table_value_by_address, secrets
// masked).
void emit_timezone_select(str& out, const std::map<str, str>& variables, const str& field, const str& label,
                          const str& language);
