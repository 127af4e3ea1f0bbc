// tests/common/call_recorder.h -- what a test's recording entry leaves when it
// runs in place of a hook or script method: the log line "Recorded call:
// <name>" (category 0, level 8). A test in the same process reads the names
// back in order; a program a test runs shows them among the log lines it
// reports, so one note serves both.
// Owns:    nothing (the lines live in the log's entries).
// Lock:    log_mutex, taken by the log and by recorded_calls.
// Runs on: the caller's thread.
#pragma once

#include <string>
#include <vector>

#include "runtime/log.h"

// The text every recorded line starts with.
inline const char* const recorded_call_head = "Recorded call: ";

// The whole log text of the record of name.
inline std::string recorded_call_line(const std::string& name)
{
    return recorded_call_head + name;
}

// Logs that name ran (when category 0 logs level 8).
inline void record_call(const char* name)
{
    log_at(0, 8, "%s%s", recorded_call_head, name);
}

// The names recorded since the log's entries were last emptied, in order;
// empties them, so the next read starts afresh.
inline std::vector<std::string> recorded_calls()
{
    const std::string head = recorded_call_head;
    std::vector<std::string> out;
    log_mutex.lock();
    for (const log_entry& e : log_entries) {
        str t = e.text;
        std::string line(t.length() ? t.data() : "", (size_t)t.length());
        if (line.rfind(head, 0) == 0)
            out.push_back(line.substr(head.size()));
    }
    log_entries.clear();
    log_mutex.unlock();
    return out;
}
