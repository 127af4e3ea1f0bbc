// tests/common/curl_answer.h -- a web answer as `curl -i` prints it (status
// line, headers, body) and what xmllint says of an XML text: the web daemon
// tests read their AJAX answers with these.
#pragma once

#include <algorithm>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"

// curl's whole answer (-i): status line, headers and body.
struct answer {
    std::string text;

    std::string status() const { return text.substr(0, text.find("\r\n")); }
    std::string body() const
    {
        size_t at = text.find("\r\n\r\n");
        return at == std::string::npos ? "" : text.substr(at + 4);
    }
    // The value of the first header line of that name (case as sent).
    std::string header(const std::string& name) const
    {
        size_t at = text.find("\r\n" + name + ": ");
        if (at == std::string::npos || at > text.find("\r\n\r\n"))
            return "";
        at += name.size() + 4;
        return text.substr(at, text.find("\r\n", at) - at);
    }
    // The session id that a Set-Cookie hands out.
    std::string session_cookie() const
    {
        std::string value = header("Set-Cookie");
        size_t at = value.find("session=");
        return at == std::string::npos ? "" : value.substr(at + 8 + (value[at + 8] == '"'), 20);
    }
};

// xmllint's output for the XML text with the arguments, without line feeds
// (newer xmllint ends each node and number with one), then "exit=<code>".
// The text goes to answer.xml in the folder.
inline std::string xmllint_output(const std::string& folder, const std::string& xml, const std::string& args)
{
    std::string path = folder + "/answer.xml";
    write_text_file(path, xml);
    std::string out = command_output("xmllint " + args + " '" + path + "' 2>&1; echo exit=$?");
    out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
    return out;
}
