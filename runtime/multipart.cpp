// runtime/multipart.cpp -- splitting a multipart body at its boundary.
#include "runtime/multipart.h"

#include <cstring>

// Index of needle in text at or after from; -1 when absent.
static int find_from(const char* text, int length, int from, const char* needle, int needle_length)
{
    for (int i = from; i + needle_length <= length; i++)
        if (memcmp(text + i, needle, (size_t)needle_length) == 0)
            return i;
    return -1;
}

void split_multipart(std::vector<str>& out, const str& body, const str& boundary)
{
    str delimiter = "--" + boundary;
    const char* p = body.data();
    const char* d = delimiter.data();
    int n = body.length();
    int dn = delimiter.length();
    int from = 0;
    while (from < n) {
        int at = find_from(p, n, from, d, dn);
        // Text after the last delimiter is not a part: a body cut short
        // loses its unfinished last part rather than passing it on.
        if (at < 0)
            return;
        if (at > from)
            out.push_back(body.substr(from, at - from));
        from = at + dn;
        if (from + 2 <= n && p[from] == '-' && p[from + 1] == '-')
            return;
        if (from + 2 <= n && p[from] == '\r' && p[from + 1] == '\n')
            from += 2;
    }
}
