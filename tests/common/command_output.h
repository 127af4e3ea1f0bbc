// tests/common/command_output.h -- what a shell command prints on its
// standard output, for tests that ask an independent tool (soxi, openssl...).
#pragma once

#include <cstdio>
#include <string>

inline std::string command_output(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}
