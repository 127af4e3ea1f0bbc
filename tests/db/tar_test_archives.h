// tests/db/tar_test_archives.h -- archives for the tar tests, built byte by
// byte here (not by the writer under test): headers with any name, type and
// size field, and the checksum fixed up after a change.
#pragma once

#include <cstdio>
#include <string>

// The checksum field of a 512-byte header after its other bytes changed.
inline void tar_test_fix_checksum(std::string& header)
{
    unsigned sum = 0;
    for (int i = 0; i < 512; i++)
        sum += (i >= 148 && i < 156) ? ' ' : (unsigned char)header[(size_t)i];
    char field[9];
    snprintf(field, sizeof field, "%06o", sum);
    header.replace(148, 6, field, 6);
    header[154] = '\0';
    header[155] = ' ';
}

// One member: header (name, type, size field) and its content padded to 512.
inline std::string tar_test_member(const std::string& name, char type, const std::string& content,
                                   const std::string& size_field = "")
{
    std::string header(512, '\0');
    header.replace(0, name.size(), name);
    header.replace(100, 7, type == '5' ? "0040755" : "0100644");
    header.replace(108, 7, "0000764");
    header.replace(116, 7, "0000144");
    char size[16];
    snprintf(size, sizeof size, "%011o", (unsigned)content.size());
    std::string field = size_field.empty() ? std::string(size) : size_field;
    header.replace(124, field.size(), field);
    header.replace(136, 11, "14000000000");
    header[156] = type;
    tar_test_fix_checksum(header);
    std::string padding((512 - content.size() % 512) % 512, '\0');
    return header + content + padding;
}

inline std::string tar_test_end()
{
    return std::string(1024, '\0');
}
