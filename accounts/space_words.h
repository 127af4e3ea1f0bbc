// accounts/space_words.h -- the words of a space-separated cell.
// Owns:    nothing.
// Lock:    none: a pure function.
// Runs on: any thread.
#pragma once

#include <vector>

#include "runtime/str.h"

// The words between spaces, runs of spaces counting as one; no empty word.
std::vector<str> space_words(const str& text);
