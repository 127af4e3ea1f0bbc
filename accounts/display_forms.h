// accounts/display_forms.h -- how pages, call lists, emails, call records and
// presence notes show a point in time, a call duration and a call party.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by every caller (the party forms read
//          `domains` and `domain_alias`); the time forms take timezone_mutex
//          inside the zone lookups.
// Runs on: the application threads.
//
// A party is a name-addr text (From or To of a call). It is local to a domain
// when its URI's host is one of that domain's names; a URI with "user=phone"
// (or a tel URI) carries a telephone number whatever its host.
#pragma once

#include "runtime/str.h"

// A time text ("<seconds since 1970>.<milliseconds>") in the zone's local
// time: "12:05A"/"1:05P" clocks in a zone whose "ampm" is "12" ("2026/12/25
// 1:05P"), else "25.12.2026 13:05" for the language "de" and "2026/12/25
// 13:05" for the others; without the year "12/25 1:05P", "25.12 13:05",
// "12/25 13:05".
str format_web_date_time(const str& time, const str& zone, const str& language, bool with_year);
// Seconds (decimal text) as "H:MM:SS", the hours only when above 0 ("02:05"
// for 125); an empty text stays empty.
str format_duration_hms(const str& seconds);
// The party as the domain's users read it: a local party or telephone number
// without display name as the number in the domain's grouping, with
// " (detail)" when detail is not empty; otherwise "Name (number)" or
// "number@host" (a display name equal to the number shows once). An empty
// party gives the empty text.
str format_party_display(const str& party, int domain_id, const str& detail);
// The party as a phone of the domain dials it: a local party or telephone
// number in the domain's dialable form, any other "user@<domain's name>".
str format_party_address(const str& party, int domain_id);
// The URI's user of a local party or telephone number; empty otherwise.
str local_number_of_uri(const str& party, int domain_id);
// "<sip:user@<domain's name>>".
str format_sip_uri(int domain_id, const str& user);
