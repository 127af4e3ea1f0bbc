// tests/common/bus_line.h -- a bus text as one line, the form in which the
// test bus hands events to its peers and calls_bus_replay reads and prints
// them: "\" written "\\", CR "\r" and LF "\n".
#pragma once

#include <string>

inline std::string bus_line_escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The inverse; a lone backslash at the end stays.
inline std::string bus_line_unescape(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        char c = line[++i];
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}
