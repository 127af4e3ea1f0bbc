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

// The bytes as lower-case hexadecimal pairs separated by blanks ("00 01 ff"),
// for comparing binary datagrams readably.
inline std::string spaced_hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned char b = (unsigned char)bytes[i];
        if (i > 0)
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The text with "<", ">" and "&" written as entities, as an XML element's
// content (row files, settings files).
inline std::string xml_escaped_text(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The lines of a text split at LF (without it); a last line without LF counts.
inline std::vector<std::string> text_lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}
