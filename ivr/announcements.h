// ivr/announcements.h -- numbers, times, dates, dial strings, keys, amounts
// and telephone numbers as prompt lists: prompt names separated by single
// blanks, which a call script hands to the media side to play in order.
// Owns:    nothing; the functions keep no state, touch no table and send
//          nothing on the bus.
// Lock:    none of their own (callers hold ctrl_run_mutex).
// Runs on: any application thread.
//
// "$a/" names a prompt of the call's language, "audio_<language>/" one of an
// explicit language, "space10" a second of silence. The shared words
// (c_press0..c_press9, bi_minus, bi_space, lang_de) are protocol words.
#pragma once

#include <cstdint>

#include "runtime/protocol_words.h"
#include "runtime/str.h"

// 0..999999 spoken; a negative value is the minus prompt, a blank and its
// magnitude (so -1000000 and the lowest int32 end in a blank). Reads the
// setting language_audio: "de" speaks 24..99 unit first.
str say_number(int n);
// time "h:mm" (seconds ignored); language "de" is a 24-hour reading, any
// other a 12-hour one with am/pm.
str say_time(const str& time, const str& language);
// time and now in wall-clock ms; today, yesterday or a date, then the time.
str say_timestamp(uint64_t time_ms, uint64_t now_ms, const str& language, const str& zone);
// The dial characters of text one by one; other characters are silent.
str say_digits(const str& text);
// "press" and the key ("#" pound, "*" star); with a language, in its directory.
str say_press_keys(const str& key, const str& language = str());
// c_press0..c_press9 for 0..9, else empty.
str get_press_prompt(int digit);
// "int.frac": the integer, dot, then the fraction's leading zeros one by one
// and the rest as a number (3.05: 3 dot 0 5). A leading "-" is spoken first,
// then the magnitude, so "-0.15" keeps its minus.
str say_decimal(const str& text);
// Digits in groups of three with a second's pause, the last group up to four;
// an 11-digit number starting with 1 as 4-3-4.
str say_phone_number(const str& number);
