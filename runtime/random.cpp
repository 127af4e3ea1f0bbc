// runtime/random.cpp -- random values from the system's CSPRNG.
#include "runtime/random.h"

#include <cstdlib>

int random_int()
{
    return (int)(arc4random() & 0x7FFFFFFFu);
}

str random_bytes(int n)
{
    if (n < 1)
        return str::null;
    str out(nullptr, n);
    arc4random_buf(out.buffer(), (size_t)n);   // a fresh block of our own
    return out;
}

str random_string(int n)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (n < 1)
        return str::null;
    str out(nullptr, n);
    char* p = out.buffer();
    for (int i = 0; i < n; i++)
        p[i] = alphabet[arc4random_uniform(36)];
    return out;
}
