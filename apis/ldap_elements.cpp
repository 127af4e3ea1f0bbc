// apis/ldap_elements.cpp -- LDAP element reading and reply building (see the
// header).
#include "apis/ldap_elements.h"

// Reads tag-length-value elements out of byte strings and builds reply messages from them.
// ldap_next takes each step through ldap_read_element and moves its cursor to the end of the
// element read, whose stored offsets let ldap_content cut out the bytes. Replies are built from
// the inside out, since the header of an element carries the length of its finished content.
int ldap_read_element(const str& in, int at, int limit, int64_t max_length, ber_element& out)
{
    if (limit > in.length())
        limit = in.length();
    if (at < 0 || at + 2 > limit)
        return ldap_element_short;
    const u8* b = in.bytes();
    int first = b[at + 1];
    int pos = at + 2;
    uint64_t length = (uint64_t)first;
    // The bytes 30 82 01 00 give count 2, length 256 and a content that starts four bytes after
    // at; a first length byte of 0x80 gives count 0 and so length 0.
    if (first & 0x80) {
        int count = first & 7;
        if (pos + count > limit)
            return ldap_element_short;
        length = 0;
        for (int i = 0; i < count; i++)
            length = (length << 8) | b[pos + i];   // at most 56 bits: no overflow
        pos += count;
    }
    if (length > (uint64_t)max_length)
        return ldap_element_too_long;
    if (length > (uint64_t)(limit - pos))
        return ldap_element_short;
    out.tag = b[at];
    out.content = pos;
    // The cast loses nothing: the checks above leave a length of at most limit - pos, which is an
    // int.
    out.length = (int)length;
    out.end = pos + (int)length;
    return ldap_element_read;
}

bool ldap_next(ldap_cursor& c, ber_element& out)
{
    // Nothing inside a message can be longer than the message itself.
    if (ldap_read_element(c.in, c.at, c.limit, c.limit, out) != ldap_element_read)
        return false;
    c.at = out.end;
    return true;
}

str ldap_content(const ldap_cursor& c, const ber_element& e)
{
    return c.in.substr(e.content, e.length);
}

uint64_t ldap_unsigned(const str& content)
{
    uint64_t value = 0;
    for (int i = 0; i < content.length(); i++)
        value = (value << 8) | (uint64_t)content.at(i);
    return value;
}

str ldap_reply(uint64_t message_id, int tag, const str& content)
{
    str inner;
    ber_append_element(inner, 0x02, snmp_encode_integer((int64_t)message_id));
    ber_append_element(inner, tag, content);
    str out;
    ber_append_element(out, 0x30, inner);
    return out;
}

str ldap_result_content(int code)
{
    str out;
    ber_append_element(out, 0x0A, str((char)code, 1));
    ber_append_element(out, 0x04, str());
    ber_append_element(out, 0x04, str());
    return out;
}
