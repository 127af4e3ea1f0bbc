// tests/rooms/calendar_oracle.h -- a calendar text as an independent reader
// takes it: tests/rooms/read_calendar.py with Debian's python3-icalendar
// parses it and prints "name=value" lines (method, organizer, attendees,
// times, uid, summary, description, alarm triggers), kept here in order.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

struct calendar_reading {
    std::vector<std::pair<std::string, std::string>> fields;

    // The first value of name, "" when there is none.
    std::string get(const std::string& name) const
    {
        for (const auto& f : fields)
            if (f.first == name)
                return f.second;
        return "";
    }
    std::vector<std::string> all(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& f : fields)
            if (f.first == name)
                values.push_back(f.second);
        return values;
    }
    // Every line as read, for failure messages.
    std::string text() const
    {
        std::string out;
        for (const auto& f : fields)
            out += f.first + "=" + f.second + "\n";
        return out;
    }
};

// The calendar is written to file (a scratch path) for the reader.
inline calendar_reading read_calendar(const std::string& calendar, const std::string& file)
{
    {
        std::ofstream out(file, std::ios::binary);
        out << calendar;
    }
    std::string printed = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                         "/tests/rooms/read_calendar.py' '" + file + "' 2>&1");
    calendar_reading reading;
    size_t at = 0;
    while (at < printed.size()) {
        size_t eol = printed.find('\n', at);
        std::string line = printed.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        at = eol == std::string::npos ? printed.size() : eol + 1;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            reading.fields.push_back({"output", line});
        else
            reading.fields.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return reading;
}
