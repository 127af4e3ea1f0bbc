// accounts/number_forms.h -- telephone numbers between their global form
// ("+4930567890"), the form a phone of a domain dials and a grouped display text.
// Owns:    nothing but a constant table of country-code lengths.
// Lock:    the domain readers need the application lock (ctrl_run_mutex) for the
//          `domains` table; to_global_number and country_code_length need none.
// Runs on: any thread; to_global_number also in the server core.
//
// Every function returns its input unchanged when it does not apply; none fails.
// Country code "1" selects the North American rules (international prefix
// "011", ten-digit national numbers, the seven-digit "555" numbers); any other
// numeric country code the common rules (international prefix "00", trunk
// prefix "0"); a country code that is no number converts nothing.
#pragma once

#include "runtime/str.h"

// What a user dialled, as a global number by the country and area code.
// Numbers under six characters and texts with anything but digits pass as they
// are; an area code of "-" means numbers are dialled without one.
str to_global_number(const str& country_code, const str& area_code, const str& number);
// The same with the domain's `country_code` and `area_code` (one leading "0"
// of the area code dropped).
str to_global_number_for_domain(int domain_id, const str& number);
// A number typed into a form, in the stored form of the domain: digits, the
// separators "-", "(", ")", blank, "/" and "." (dropped) and a "+" in first
// position go to to_global_number_for_domain; any other text (a name, a
// service code with "*" or "#") comes back unchanged.
str normalize_phone_number(int domain_id, const str& text);
// True when the text is a number as normalize_phone_number reads one: at
// least one digit, the separators above and a "+" in first position.
bool is_phone_number_text(const str& text);
// A global number as a phone of the domain dials it.
str to_dialable_number(int domain_id, const str& number);
// A global number grouped for the domain's users ("212-555-0199", "+33-5678901").
str format_number_for_display(int domain_id, const str& number);
// Digits of the country code of a global number by its first two digits;
// 0 when the text is no global number.
int country_code_length(const str& number);
