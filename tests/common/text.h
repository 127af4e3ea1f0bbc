// Test helper: between str and std::string, for comparisons and messages.
#pragma once

#include <string>
#include <vector>

#include "runtime/str.h"

inline std::string text_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

inline str str_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

// The texts joined by "|", for comparing a list in one expectation.
inline std::string joined(const std::vector<str>& list)
{
    std::string out;
    for (const str& s : list)
        out += (out.empty() ? "" : "|") + text_of(s);
    return out;
}
