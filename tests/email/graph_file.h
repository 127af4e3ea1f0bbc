// tests/email/graph_file.h -- reading a 241 x 101 graph back from its BMP
// file: pixels by (x, y) with y counted from the bottom, as drawn.
#pragma once

#include <string>

const int graph_file_pixels = 118;   // 54-byte header + 16 palette entries
const int graph_file_stride = 124;

inline int graph_file_pixel(const std::string& file, int x, int y)
{
    size_t at = (size_t)(graph_file_pixels + graph_file_stride * y + x / 2);
    if (at >= file.size())
        return -1;
    int b = (unsigned char)file[at];
    return x % 2 == 0 ? b >> 4 : b & 15;
}

// The rows of column x in the colour, as "a-b" runs joined by blanks.
inline std::string graph_file_rows(const std::string& file, int x, int colour)
{
    std::string out;
    for (int y = 0; y < 101; y++) {
        if (graph_file_pixel(file, x, y) != colour)
            continue;
        int end = y;
        while (end + 1 < 101 && graph_file_pixel(file, x, end + 1) == colour)
            end++;
        out += (out.empty() ? "" : " ") + std::to_string(y) + (end > y ? "-" + std::to_string(end) : "");
        y = end;
    }
    return out;
}
