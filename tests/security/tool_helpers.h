// Test-only helpers of the security tests: running independent tools
// (md5sum, openssl, python3) on files in a temporary directory, and hex text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/str.h"

namespace sec_test {

// A fresh directory under /tmp, removed with its files at the end of the test.
struct temp_dir {
    std::string path;
    temp_dir()
    {
        char tmpl[] = "/tmp/pbx-sec-XXXXXX";
        const char* made = mkdtemp(tmpl);
        path = made ? made : "/tmp";
    }
    ~temp_dir() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Standard output of a shell command; out_status gets its exit status.
inline std::string run(const std::string& command, int* out_status = nullptr)
{
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    if (!f) {
        if (out_status)
            *out_status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    int status = pclose(f);
    if (out_status)
        *out_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

inline void write_bytes(const std::string& path, const str& data)
{
    std::ofstream f(path, std::ios::binary);
    f.write(data.data(), data.length());
}

inline str read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return str(s.data(), (int)s.size());
}

inline std::string to_hex(const str& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < s.length(); i++) {
        out += digits[s.at(i) >> 4];
        out += digits[s.at(i) & 15];
    }
    return out;
}

// Hex text to bytes; blanks and colons between digits are skipped.
inline str hex_bytes(const std::string& hex)
{
    std::string bytes;
    int nibble = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            bytes += (char)(nibble << 4 | v);
            nibble = -1;
        }
    }
    return str(bytes.data(), (int)bytes.size());
}

inline std::string to_std(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

} // namespace sec_test
