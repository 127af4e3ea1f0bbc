// tests/common/sipp_trace.h -- reading what sipp received from its message
// trace (-trace_msg), and the parts of a SIP message a test looks at.
#pragma once

#include <regex>
#include <string>
#include <vector>

// The messages sipp received, in order, from its message trace.
inline std::vector<std::string> sipp_received_messages(const std::string& trace)
{
    std::vector<std::string> out;
    const std::string mark = "message received";
    size_t at = trace.find(mark);
    while (at != std::string::npos) {
        size_t start = trace.find("\n\n", at);
        size_t next = trace.find("----------------------------------------------", at);
        if (start == std::string::npos)
            break;
        out.push_back(trace.substr(start + 2, next == std::string::npos ? std::string::npos : next - start - 2));
        at = trace.find(mark, start);
    }
    return out;
}

inline std::string sip_first_line(const std::string& message)
{
    return message.substr(0, message.find_first_of("\r\n"));
}

// The value of the header's first line, "" when absent.
inline std::string sip_header_of(const std::string& message, const std::string& name)
{
    std::smatch m;
    if (std::regex_search(message, m, std::regex("(^|\n)" + name + ": *([^\r\n]*)", std::regex::icase)))
        return m[2];
    return "";
}

// What follows the blank line that ends the headers ("" when none).
inline std::string sip_body_of(const std::string& message)
{
    size_t at = message.find("\r\n\r\n");
    size_t skip = 4;
    if (at == std::string::npos) {
        at = message.find("\n\n");
        skip = 2;
    }
    return at == std::string::npos ? "" : message.substr(at + skip);
}
