// tests/email/str_text.h -- a str as std::string, for comparisons in tests.
#pragma once

#include <string>

#include "runtime/str.h"

inline std::string text(const str& s)
{
    return std::string(s.data() ? s.data() : "", (size_t)s.length());
}
