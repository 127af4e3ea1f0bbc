// apis/ber.cpp -- BER elements, lengths, INTEGERs and sub-identifiers (see
// the header).
#include "apis/ber.h"

bool ber_read_element(const str& in, int at, int limit, ber_element& out)
{
    if (limit > in.length())
        limit = in.length();
    if (at < 0 || at + 2 > limit)
        return false;
    const u8* b = in.bytes();
    out.tag = b[at];
    int first = b[at + 1];
    int pos = at + 2;
    int length = first;
    if (first & 0x80) {
        int count = first & 0x7F;
        if (count < 1 || count > 2 || pos + count > limit)
            return false;
        length = 0;
        for (int i = 0; i < count; i++)
            length = (length << 8) | b[pos + i];
        pos += count;
    }
    if (length > limit - pos)
        return false;
    out.content = pos;
    out.length = length;
    out.end = pos + length;
    return true;
}

void ber_append_length(str& out, int length)
{
    if (length < 0x80) {
        out.append((char)length);
        return;
    }
    // Long form: 0x80 plus the count of length bytes, then the length in
    // as few bytes as hold it, most significant first.
    int count = 1;
    while (count < 4 && (length >> (8 * count)) != 0)
        count++;
    out.append((char)(0x80 | count));
    for (int i = count - 1; i >= 0; i--)
        out.append((char)((length >> (8 * i)) & 0xFF));
}

void ber_append_element(str& out, int tag, const str& content)
{
    out.append((char)tag);
    ber_append_length(out, content.length());
    out.append(content);
}

str snmp_encode_integer(int64_t value)
{
    u8 bytes[8];
    for (int i = 0; i < 8; i++)
        bytes[i] = (u8)((uint64_t)value >> (8 * (7 - i)));
    // Drop a leading byte while the next byte's top bit still carries the sign.
    int first = 0;
    while (first < 7 && ((bytes[first] == 0x00 && !(bytes[first + 1] & 0x80)) ||
                         (bytes[first] == 0xFF && (bytes[first + 1] & 0x80))))
        first++;
    return str(bytes + first, 8 - first);
}

bool snmp_read_subid(const str& oid, int& at, int limit, uint32_t& out)
{
    if (limit > oid.length())
        limit = oid.length();
    const u8* b = oid.bytes();
    uint64_t value = 0;
    for (int pos = at; pos < limit; pos++) {
        value = (value << 7) | (b[pos] & 0x7F);
        if (value > 0xFFFFFFFFu)
            return false;
        if (!(b[pos] & 0x80)) {
            out = (uint32_t)value;
            at = pos + 1;
            return true;
        }
    }
    return false;
}
