// Test helper of the string tests: the bytes of a str read straight from its
// block, without str::data(), which may move or mark the block the test is
// looking at.
#pragma once

#include <string>

#include "runtime/str.h"

inline std::string raw_text_of(const str& s)
{
    return std::string(s.block_bytes() ? s.block_bytes() + s.start : "", (size_t)s.length());
}
