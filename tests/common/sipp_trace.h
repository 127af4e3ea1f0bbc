// tests/common/sipp_trace.h -- reading what sipp received from its message
// trace (-trace_msg), and the parts of a SIP message a test looks at.
#pragma once

#include <time.h>

#include <cstdio>
#include <regex>
#include <set>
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

// One message of a sipp message trace with the time sipp stamped on it, in
// seconds since the epoch of the host's clock, so that two times of the same
// trace tell how far apart sipp saw the messages whatever the test's own
// pace.
struct sipp_timed_message {
    double at = 0;
    bool received = false;
    std::string text;
};

// Every message of the trace, sent and received, in order.
inline std::vector<sipp_timed_message> sipp_timed_messages(const std::string& trace)
{
    std::vector<sipp_timed_message> out;
    const std::string rule = "-----------------------------------------------";
    for (size_t at = trace.find(rule); at != std::string::npos;) {
        size_t line_end = trace.find('\n', at);
        size_t body = trace.find("\n\n", at);
        if (line_end == std::string::npos || body == std::string::npos)
            break;
        size_t next = trace.find(rule, body);
        sipp_timed_message m;
        struct tm t = {};
        double seconds = 0;
        std::string stamp = trace.substr(at + rule.size(), line_end - at - rule.size());
        if (sscanf(stamp.c_str(), " %d-%d-%d %d:%d:%lf", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                   &seconds) == 6) {
            t.tm_year -= 1900;
            t.tm_mon -= 1;
            m.at = (double)timegm(&t) + seconds;
        }
        m.received = trace.substr(line_end + 1, body - line_end - 1).find("message received") != std::string::npos;
        m.text = trace.substr(body + 2, next == std::string::npos ? std::string::npos : next - body - 2);
        out.push_back(m);
        at = next;
    }
    return out;
}

// The time of the first message the trace holds in the direction (received
// or sent) whose first line starts with the prefix; -1 when there is none.
inline double sipp_first_time(const std::string& trace, bool received, const std::string& prefix)
{
    for (const sipp_timed_message& m : sipp_timed_messages(trace))
        if (m.received == received && m.text.rfind(prefix, 0) == 0)
            return m.at;
    return -1;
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

// What names one request among its resends: its Call-ID and CSeq.
inline std::string sip_request_key(const std::string& message)
{
    return sip_header_of(message, "Call-ID") + "\n" + sip_header_of(message, "CSeq");
}

// How many requests of the method the trace shows received; a resend (the
// Call-ID and CSeq of one received before: a loaded sender whose answer came
// late) is not a request of its own.
inline int sipp_received_requests(const std::string& trace, const std::string& method)
{
    std::set<std::string> seen;
    for (const sipp_timed_message& m : sipp_timed_messages(trace))
        if (m.received && m.text.rfind(method + " ", 0) == 0)
            seen.insert(sip_request_key(m.text));
    return (int)seen.size();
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
