// runtime/random.h -- random numbers, bytes and identifiers.
// Owns:    nothing: every value comes from the system's CSPRNG (arc4random), so
//          these serve TLS secrets, nonces, session ids and SRTP keys alike.
// Lock:    none needed; safe from any thread.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// 0 .. 2147483647.
int random_int();
// n random bytes; n < 1 gives the empty string.
str random_bytes(int n);
// n characters from "0123456789abcdefghijklmnopqrstuvwxyz".
str random_string(int n);
