// security/der.h -- the small DER reader and writer of the certificate code.
// Owns:    nothing.
// Lock:    none; every function works on its arguments only.
// Runs on: any thread.
//
// Elements are read by position and tag, never recursively: every caller
// descends a fixed number of levels, so nesting depth is bounded by the code.
// Every length is checked against the bytes that remain; a malformed element
// reads as missing and leaves the data as it was.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Header size and content length of the element at the front of data; false
// when the header is malformed (indefinite length, more than 4 length bytes)
// or the element runs past the end of data.
bool der_element(const str& data, int& out_header, int& out_length);

// The content of the element at the front of data when its tag is tag, and
// the element removed from data. Leading zero bytes are skipped first (the
// unused-bits byte of a BIT STRING). Empty, data unchanged, when the tag
// differs or the element is malformed.
str der_take(int tag, str& data);

// The whole element (header and content) at the front of data, removed from
// data; empty when tag differs or the element is malformed.
str der_take_element(int tag, str& data);

// The commonName of a Name given by its content octets: the value of the last
// CN attribute when it is a TeletexString or PrintableString, else empty.
// Organisational units never count as names.
str der_name_cn(const str& name);

// The certs-directory reader: tag and content of the element at the front of
// data, which loses it. When the data is too short or the element runs past
// its end, a line is logged (category 5, level 4), data is emptied and false
// is returned.
bool der_read_tlv(str& data, int& out_tag, str& out_value);
// Tag, length (one byte below 128, else 0x82 with two bytes up to 65535,
// else 0x83 with three) and value.
str der_write_tlv(int tag, const str& value);
// The DER length field of a length (short form, or 0x81/0x82/0x83 forms).
str der_length(int length);

// A UTCTime (tag 0x17, "YYMMDDHHMMSSZ", years 50..99 are 19xx) or
// GeneralizedTime (0x18, "YYYYMMDDHHMMSSZ") content as seconds since 1970;
// false for any other form.
bool der_time(int tag, const str& content, int64_t& out_seconds);
