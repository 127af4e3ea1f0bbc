// Log lines of category 1 (SIP, DNS, STUN) kept in memory for a test to read.
#pragma once

#include <string>
#include <vector>

#include "runtime/log.h"

// Switches logging on at level 9 with category 1 on and no file, and forgets
// the lines stored so far.
inline void log_capture_start()
{
    log_up = true;
    set_log_level(9);
    set_log_category(1, true);
    set_log_file("");
    log_mutex.lock();
    log_entries.clear();
    log_mutex.unlock();
}

// A str::format argument that counts how often it is turned into text: a line
// above the log level must leave the count where it was.
struct counted_format_arg {
    int* count;
    operator const char*() const
    {
        ++*count;
        return "counted";
    }
};

inline std::vector<std::string> log_capture_lines()
{
    std::vector<std::string> out;
    log_mutex.lock();
    for (const log_entry& e : log_entries) {
        str t = e.text;
        out.emplace_back(t.length() ? t.data() : "", (size_t)t.length());
    }
    log_mutex.unlock();
    return out;
}

inline bool log_capture_has(const std::string& line)
{
    for (const std::string& l : log_capture_lines())
        if (l == line)
            return true;
    return false;
}
