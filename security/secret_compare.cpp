// security/secret_compare.cpp -- constant-time comparison (see the header).
#include "security/secret_compare.h"

// ORs the XOR of each byte pair into one accumulator, which stays zero only when no pair differs.
bool secrets_equal(const str& a, const str& b)
{
    if (a.length() != b.length())
        return false;
    const u8* pa = a.bytes();
    const u8* pb = b.bytes();
    u8 diff = 0;
    for (int i = 0; i < a.length(); i++)
        diff |= pa[i] ^ pb[i];
    return diff == 0;
}
