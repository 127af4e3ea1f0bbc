// runtime/encoding.cpp -- Base64, hexadecimal and big-endian integers.
#include "runtime/encoding.h"

namespace {

// Converts between raw bytes and their Base64, hexadecimal and big-endian forms. The functions
// that build a str work out its size first, make it writable and fill it through a raw pointer, so
// each size must cover what its loop writes. Input is judged differently by each reader:
// base64_decode skips characters it does not know, from_hex answers them with str::null, and
// hex_text_to_uint with 0.
constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte in the alphabet; -1 outside it, -2 for "=".
struct base64_values {
    signed char v[256];
    constexpr base64_values() : v{}
    {
        for (int i = 0; i < 256; i++)
            v[i] = -1;
        for (int i = 0; i < 64; i++)
            v[(u8)base64_alphabet[i]] = (signed char)i;
        // The separate value lets the decoder stop at padding while it merely skips other foreign
        // characters.
        v[(u8)'='] = -2;
    }
};
constexpr base64_values base64_table;

// Must match the loop of base64_encode exactly. With 0 groups per line, that loop writes a single
// CR LF ahead of the first group; a negative count gives no breaks; a positive one puts breaks
// between lines and none after the last. 100 bytes at 19 groups per line make 34 groups and one
// break, so 138 characters.
int base64_length(int bytes, int groups_per_line)
{
    int groups = (bytes + 2) / 3;
    int breaks = 0;
    if (groups > 0 && groups_per_line == 0)
        breaks = 1;
    else if (groups > 0 && groups_per_line > 0)
        breaks = (groups - 1) / groups_per_line;
    return groups * 4 + breaks * 2;
}

} // namespace

// Both letter cases are accepted, and -1 is the sign by which the hex readers recognise a bad
// character.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

str base64_encode(const str& data, int groups_per_line)
{
    const u8* in = data.bytes();
    int n = data.length();
    str out;
    if (n == 0)
        return out;
    out.writable(base64_length(n, groups_per_line));
    char* p = out.buffer();
    int on_line = 0;
    for (int i = 0; i < n; i += 3) {
        if (on_line == groups_per_line) {
            *p++ = '\r';
            *p++ = '\n';
            on_line = 0;
        }
        // Three bytes form 24 bits, cut into four 6-bit indexes; missing bytes count as zero bits
        // and their characters become "=". The single byte 0x4D gives indexes 19 and 16, so
        // "TQ==".
        unsigned group = (unsigned)in[i] << 16;
        if (i + 1 < n)
            group |= (unsigned)in[i + 1] << 8;
        if (i + 2 < n)
            group |= in[i + 2];
        p[0] = base64_alphabet[group >> 18];
        p[1] = base64_alphabet[(group >> 12) & 63];
        p[2] = i + 1 < n ? base64_alphabet[(group >> 6) & 63] : '=';
        p[3] = i + 2 < n ? base64_alphabet[group & 63] : '=';
        p += 4;
        on_line++;
    }
    return out;
}

str base64_decode(const str& text)
{
    const char* in = text.data();
    int n = text.length();
    str out;
    if (n == 0)
        return out;
    // An upper bound that also covers an incomplete last group: 7 characters reserve 6 bytes and
    // yield at most 5. The result is cut to the written length at the end.
    out.writable(n / 4 * 3 + 3);
    char* p = out.buffer();
    int written = 0;
    unsigned bits = 0;
    int bit_count = 0;
    for (int i = 0; i < n; i++) {
        int v = base64_table.v[(u8)in[i]];
        if (v == -2)
            break;
        if (v < 0)
            continue;
        bits = (bits << 6) | (unsigned)v;
        bit_count += 6;
        // At most 12 bits are ever held. Bits left when the text ends are dropped: "TQ" carries
        // 12, giving one byte and 4 unused bits.
        if (bit_count >= 8) {
            bit_count -= 8;
            p[written++] = (char)(bits >> bit_count);
            bits &= (1u << bit_count) - 1;
        }
    }
    return out.left(written);
}

str to_hex(const str& bytes, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    const u8* in = bytes.bytes();
    int n = bytes.length();
    str out;
    if (n == 0)
        return out;
    out.writable(n * 2);
    char* p = out.buffer();
    for (int i = 0; i < n; i++) {
        p[2 * i] = digits[in[i] >> 4];
        p[2 * i + 1] = digits[in[i] & 15];
    }
    return out;
}

str from_hex(const str& text)
{
    const char* in = text.data();
    int n = text.length();
    int digits = 0;
    // A zero byte ends the text early. The whole text up to there is checked before anything is
    // converted, so the loop below needs no error test.
    while (digits < n && in[digits] != 0) {
        if (hex_value(in[digits]) < 0)
            return str::null;
        digits++;
    }
    str out;
    // Too few digits give an empty str, not the null of bad input. An odd last digit is ignored:
    // "abc" gives the one byte 0xab.
    if (digits < 2)
        return out;
    out.writable(digits / 2);
    char* p = out.buffer();
    for (int i = 0; i + 1 < digits; i += 2)
        p[i / 2] = (char)(hex_value(in[i]) << 4 | hex_value(in[i + 1]));
    return out;
}

// A result of 0 can mean zero, empty text or a bad character. Beyond eight digits the high ones
// are shifted out of a 32-bit value.
unsigned hex_text_to_uint(const str& text)
{
    const char* in = text.data();
    unsigned value = 0;
    for (int i = 0; i < text.length(); i++) {
        int v = hex_value(in[i]);
        if (v < 0)
            return 0;
        value = value * 16 + (unsigned)v;
    }
    return value;
}

str uint_to_bytes(unsigned value, int n)
{
    return uint_to_bytes_digits(value, n * 2);
}

str uint_to_bytes_digits(uint64_t value, int digits)
{
    int n = digits / 2;
    str out;
    if (n < 1)
        return out;
    out.writable(n);
    char* p = out.buffer();
    // Filled from the last byte backwards, so a short value gets leading zeros and a long one
    // loses its high bytes: 258 in 6 digits is 00 01 02, in 2 digits just 02.
    for (int i = n - 1; i >= 0; i--) {
        p[i] = (char)(value & 255);
        value >>= 8;
    }
    return out;
}

// The first byte is the most significant; past four bytes a 32-bit result keeps only the last
// four.
unsigned bytes_to_uint(const str& bytes)
{
    const u8* in = bytes.bytes();
    unsigned value = 0;
    for (int i = 0; i < bytes.length(); i++)
        value = value << 8 | in[i];
    return value;
}
