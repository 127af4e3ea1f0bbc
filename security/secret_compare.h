// security/secret_compare.h -- comparing secrets (passwords, PINs, MACs) in a
// time that does not depend on where the first difference lies, so that a
// guesser learns nothing from how long a refusal takes.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Equal length and equal bytes; every byte is looked at when the lengths agree.
bool secrets_equal(const str& a, const str& b);
