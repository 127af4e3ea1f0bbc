// runtime/random.h -- random numbers, bytes and identifiers.
// Owns:    a small per-thread buffer of bytes from the system's CSPRNG
//          (arc4random), emptied on fork; every value comes from it, so
//          these serve TLS secrets, nonces, session ids and SRTP keys alike.
// Lock:    none needed; safe from any thread.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// 0 .. 2147483647.
int random_int();
// Tests fix what random_int gives here (0 .. 2147483647); -1 returns to the
// CSPRNG. Bytes and strings always come from the CSPRNG.
void random_int_pin(int value);
// n random bytes; n < 1 gives the empty string.
str random_bytes(int n);
// n characters from "0123456789abcdefghijklmnopqrstuvwxyz".
str random_string(int n);
// 0 .. n-1, every value equally likely (0 when n < 1).
int random_below(int n);
// A generated password: 16 characters from the 76 of digits, lower- and
// upper-case letters and the 14 marks ! section-sign $ % & / ( ) = + # * _ -,
// each equally likely. The section sign is written in UTF-8 (two bytes), so
// the text stays valid UTF-8 in row files and pages.
str random_password();
// A generated PIN: 10 decimal digits.
str random_pin();
