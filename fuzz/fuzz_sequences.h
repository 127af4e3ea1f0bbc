// fuzz/fuzz_sequences.h -- comparing what two runs of a target delivered,
// when one of them may have ended early.
#pragma once

#include <string>
#include <vector>

// True when a is b's first a.size() items.
inline bool fuzz_is_prefix(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() > b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return false;
    return true;
}
