// standins/ivr.h -- stand-in for the service flags (ivr/) until it lands: the
// rhythm of their updates is the real one, the seconds to the next wall-clock
// multiple of 15.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

// Seconds until the next update is due.
int update_service_flags();

#include "runtime/str.h"

// The code that relays a leg's ringing: 180 for a trunk leg whose trunk's
// `ring180` is "true", or an extension leg while the setting ring180 is
// "true" (any case); else 183.
int leg_ringing_code(int leg_id);
// Prompt lists in the call's audio language ("$a/" words) until the prompt
// pieces land: the text's dial characters one by one; a phone number the
// same way (no grouping yet); "press" and the key.
str say_digits(const str& text);
str say_phone_number(const str& number);
str say_press_keys(const str& key);
