// Test-only: switch logging on for the categories a test watches and search
// the in-memory log lines.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/log.h"

namespace sec_test {

// Forgets the lines so far. A marker line goes first, so the next line is
// stored even when it repeats the last one (repeats are only counted).
inline void clear_log()
{
    static int marker = 0;
    log_message(0, 0, str::format("-- test marker %d --", ++marker), str::null);
    log_mutex.lock();
    log_entries.clear();
    log_mutex.unlock();
}

inline void capture_log(std::initializer_list<int> categories)
{
    log_up = true;
    set_log_level(9);
    set_log_limit(-1);
    for (int c : categories)
        set_log_category(c, true);
    clear_log();
}

inline bool logged(const std::string& text)
{
    for (const log_entry& e : log_entries)
        if (std::string(e.text.data(), (size_t)e.text.length()).find(text) != std::string::npos)
            return true;
    return false;
}

inline std::string all_log_text()
{
    std::string out;
    for (const log_entry& e : log_entries)
        out += std::string(e.text.data(), (size_t)e.text.length()) + "\n";
    return out;
}

} // namespace sec_test
