// accounts/decimals.h -- money as decimal texts ("0.05", "-12.5", "3"): prices,
// charges and prepaid credit kept in table cells, added and subtracted as exact
// decimals, never in floating point.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
//
// A decimal text is optional blanks, an optional sign, integer digits, then
// optionally a point and fraction digits, read the usual way: "-1.50" is -1.5,
// ".5" is 0.5; reading stops at the first other byte. Limits, so that no input
// overflows: the integer part saturates at 18 digits (999999999999999999),
// fraction digits after the ninth are cut. Results have as many fraction digits
// as the longer fraction of the two operands (none when neither has one), a
// leading "-" only when below zero, and no other sign or leading zeros.
#pragma once

#include "runtime/str.h"

// a + b; when one side is empty the result is the other text as it stands.
str decimal_add(const str& a, const str& b);
// a - b; when b is empty the result is a as it stands; an empty a counts as 0.
str decimal_subtract(const str& a, const str& b);
// a < b (by decimal_subtract).
bool decimal_less(const str& a, const str& b);
