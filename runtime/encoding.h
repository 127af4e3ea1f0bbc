// runtime/encoding.h -- Base64, hexadecimal and big-endian integers.
// Owns:    nothing; no state, no lock, no failure: bad input gives an empty or
//          shortened result as stated below.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// RFC 4648 Base64 with "=" padding. Before each four-character group, when the
// current line already holds groups_per_line groups, CRLF starts a new line, so
// the text never ends with CRLF. 0 gives one CRLF in front and no other break;
// callers use 18 (72 characters, email) and 2147483647 (no breaks).
str base64_encode(const str& data, int groups_per_line);
// Characters outside the alphabet (CR, LF, blanks, "-", "_") are skipped, the
// first "=" ends the input, the bits of an incomplete last group are dropped.
str base64_decode(const str& text);

// Two digits per byte; str::null for empty input.
str to_hex(const str& bytes, bool upper);
// Pairs of digits of either case; stops at the end or at a NUL byte, drops a
// final unpaired digit; any other character gives str::null.
str from_hex(const str& text);
// Value of one hexadecimal digit of either case, -1 for any other byte.
int hex_value(char c);
// Value of hexadecimal text in 32 bits; 0 when any character is not a digit.
unsigned hex_text_to_uint(const str& text);

// n bytes (callers use 1 to 4), most significant first; bytes above the
// 32-bit value are 0.
str uint_to_bytes(unsigned value, int n);
inline str uint_to_big_endian_bytes(unsigned value, int n) { return uint_to_bytes(value, n); }
// digits / 2 bytes, most significant first, filled from the last byte backwards.
str uint_to_bytes_digits(uint64_t value, int digits);
// Big-endian value of the bytes (low 32 bits kept); 0 for empty input.
unsigned bytes_to_uint(const str& bytes);
