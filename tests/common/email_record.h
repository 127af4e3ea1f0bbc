// tests/common/email_record.h -- what the email stand-in recorded in a
// working directory: one line per mail that would have gone out
// ("setting=<id>", "to=", "subject=", "body=", TAB-separated).
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> email_record_lines(const std::string& dir)
{
    std::vector<std::string> out;
    std::ifstream in(dir + "/email-standin.txt");
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}
