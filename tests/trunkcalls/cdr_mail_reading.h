// tests/trunkcalls/cdr_mail_reading.h -- spooled call-record mails as
// python3's email parser reads them (cdr_mail_reader.py): one map of
// "name" -> value per file, in the order named.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

typedef std::map<std::string, std::string> parsed_mail;

inline std::vector<parsed_mail> parse_spooled_mails(const std::vector<std::string>& paths)
{
    std::string command = "python3 " + std::string(PBX_SOURCE_DIR) + "/tests/trunkcalls/cdr_mail_reader.py";
    for (const std::string& p : paths)
        command += " '" + p + "'";
    std::string out = command_output(command + " 2>&1");
    std::vector<parsed_mail> mails;
    parsed_mail current;
    size_t at = 0;
    while (at < out.size()) {
        size_t eol = out.find('\n', at);
        std::string line = out.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        at = eol == std::string::npos ? out.size() : eol + 1;
        if (line == "end") {
            mails.push_back(current);
            current.clear();
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            current["error"] += line + "\n";
        else
            current[line.substr(0, equals)] = line.substr(equals + 1);
    }
    if (!current.empty())
        mails.push_back(current);
    return mails;
}

// The "Name: value" lines of a decoded text ("|" between lines) in order,
// names only.
inline std::vector<std::string> cdr_line_names(const std::string& text)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at < text.size()) {
        size_t bar = text.find('|', at);
        std::string line = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        at = bar == std::string::npos ? text.size() : bar + 1;
        if (!line.empty())
            names.push_back(line.substr(0, line.find(':')));
    }
    return names;
}
