// tests/sip/sip_test_util.h -- small helpers of the SIP message tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/str.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"

inline std::string read_test_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string sip_test_path(const std::string& relative)
{
    return std::string(PBX_SOURCE_DIR) + "/tests/sip/" + relative;
}

// The bytes after the blank line that ends the head.
inline std::string body_of(const std::string& text)
{
    size_t at = text.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : text.substr(at + 4);
}

// The value of the first line of the head that starts with name (e.g. "l: ").
inline std::string head_value(const std::string& text, const std::string& name)
{
    std::string head = text.substr(0, text.find("\r\n\r\n") + 2);
    size_t at = head.find("\r\n" + name);
    if (at == std::string::npos)
        return "<none>";
    size_t from = at + 2 + name.size();
    return head.substr(from, head.find("\r\n", from) - from);
}
