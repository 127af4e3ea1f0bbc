// tests/common/http_answer.h -- a web answer as curl prints it with -i (status
// line, headers, blank line, body) and the parts the web tests look at: the
// status line, a header, the body and the session a Set-Cookie hands out.
// curl_answer runs curl and times it, for the daemon tests that ask a started
// pbx over HTTP.
#pragma once

#include <strings.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/common/command_output.h"

struct http_answer {
    std::string text;
    double seconds = 0;

    std::string head() const { return text.substr(0, text.find("\r\n\r\n")); }
    std::string status() const { return text.substr(0, text.find("\r\n")); }
    std::string body() const
    {
        size_t at = text.find("\r\n\r\n");
        return at == std::string::npos ? "" : text.substr(at + 4);
    }
    // The values of the headers of that name (any case), in their order.
    std::vector<std::string> headers(const std::string& name) const
    {
        std::vector<std::string> values;
        std::string lines = head();
        for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at + 2)) {
            size_t start = at + 2;
            size_t end = lines.find("\r\n", start);
            std::string line = lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (line.size() > name.size() && line[name.size()] == ':' &&
                strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
                size_t value = line.find_first_not_of(' ', name.size() + 1);
                values.push_back(value == std::string::npos ? "" : line.substr(value));
            }
        }
        return values;
    }
    // The value of the first header of that name (any case), "" without one.
    std::string header(const std::string& name) const
    {
        std::vector<std::string> values = headers(name);
        return values.empty() ? "" : values.front();
    }
    // The session id a Set-Cookie hands out (its 20 characters, quotes or
    // not), "" when none does.
    std::string session_cookie() const
    {
        for (const std::string& value : headers("Set-Cookie")) {
            if (value.rfind("session=", 0) != 0)
                continue;
            size_t at = 8;
            if (at < value.size() && value[at] == '"')
                at++;
            return value.substr(at, 20);
        }
        return "";
    }
};

// curl -s -i with the given arguments (quoted by the caller), and how long it
// took.
inline http_answer curl_answer(const std::string& arguments)
{
    auto begin = std::chrono::steady_clock::now();
    http_answer a;
    a.text = command_output("curl -s -i " + arguments);
    a.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return a;
}
