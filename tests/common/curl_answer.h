// tests/common/curl_answer.h -- curl's whole answer (-i) as the web tests read
// it: status line, headers, body and the session cookie it hands out.
#pragma once

#include <regex>
#include <string>

struct curl_answer {
    std::string text;
    double seconds = 0;

    std::string status() const { return text.substr(0, text.find("\r\n")); }
    std::string header(const std::string& name) const
    {
        std::smatch m;
        std::regex line("\r\n" + name + ": ([^\r]*)\r\n", std::regex::icase);
        return std::regex_search(text, m, line) ? m[1].str() : "";
    }
    std::string body() const
    {
        size_t at = text.find("\r\n\r\n");
        return at == std::string::npos ? "" : text.substr(at + 4);
    }
    // The session id a Set-Cookie gives (the first word of its value).
    std::string cookie_id() const
    {
        std::smatch m;
        std::regex id("Set-Cookie: session=\"?([0-9a-z]{20})");
        return std::regex_search(text, m, id) ? m[1].str() : "";
    }
};
