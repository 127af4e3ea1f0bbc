// apis/ber.h -- the few BER rules the SNMP agent reads and writes: elements of
// one tag byte, lengths of short form or long form (one or two length bytes
// read, up to four written),
// INTEGER contents and the sub-identifiers of an OBJECT IDENTIFIER.
// Owns:    nothing: plain functions over byte strings.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// The universal tags both BER readers use (SNMP and LDAP).
const int ber_tag_octets = 0x04;
const int ber_tag_sequence = 0x30;

// One element found in a byte string: its tag, where its content starts and
// how long it is, and where the next element starts. Every position lies
// inside the string it was read from.
struct ber_element {
    int tag = 0;
    int content = 0;    // offset of the first content byte
    int length = 0;     // content bytes
    int end = 0;        // offset after the content
};

// Reads the element at offset at, which must end no later than limit (itself
// no later than the end of in). False for a missing tag or length byte, a
// long form of more than two length bytes (or none), or content past limit.
bool ber_read_element(const str& in, int at, int limit, ber_element& out);

// The length bytes of a content of that many bytes: one byte below 128,
// else 0x81 to 0x84 and the length in the fewest bytes (one to four).
void ber_append_length(str& out, int length);
// Tag, length bytes and content.
void ber_append_element(str& out, int tag, const str& content);

// The INTEGER content of the value: big-endian two's complement in the
// fewest bytes that keep the sign (200 gives 0x00 0xC8, -129 0xFF 0x7F).
str snmp_encode_integer(int64_t value);

// Reads the sub-identifier at offset at of an OBJECT IDENTIFIER's content of
// limit bytes: bytes of 7 bits each, most significant first, while the top bit
// is set. False at the end of the content, for a last byte missing, or a
// value over 32 bits; else at moves past it.
bool snmp_read_subid(const str& oid, int& at, int limit, uint32_t& out);
