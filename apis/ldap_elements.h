// apis/ldap_elements.h -- the BER pieces of the LDAP server: elements read
// with up to seven length bytes (so an over-long declaration is seen, not
// waited for), a cursor that takes the elements of a content one after the
// other, and the reply messages. Writing uses the SNMP agent's writer.
// Owns:    nothing: plain functions over byte strings.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "apis/ber.h"
#include "runtime/str.h"

// What ldap_read_element found at the offset.
enum ldap_read_result {
    ldap_element_read = 1,      // out holds the element
    ldap_element_short = 0,     // header or content not all there (yet)
    ldap_element_too_long = -1, // declares more content than max_length
};

// The element at offset at of in, ending no later than limit. A first length
// byte of 0x80 or more is followed by (that byte AND 7) length bytes, read
// big-endian; a declared length above max_length gives ldap_element_too_long
// as soon as the length bytes are there.
int ldap_read_element(const str& in, int at, int limit, int64_t max_length, ber_element& out);

// The elements of one content, front to back.
struct ldap_cursor {
    const str& in;
    int at;
    int limit;
};
// Takes the next element; false (and nothing taken) when none is there whole.
bool ldap_next(ldap_cursor& c, ber_element& out);
// The content bytes of an element of the cursor's string.
str ldap_content(const ldap_cursor& c, const ber_element& e);
// Big-endian unsigned value of the content bytes (the low 64 bits).
uint64_t ldap_unsigned(const str& content);

// One reply: 0x30 { INTEGER message id, tag { content } }.
str ldap_reply(uint64_t message_id, int tag, const str& content);
// The content of an LDAPResult: ENUMERATED code, empty matched DN, empty
// diagnostic message.
str ldap_result_content(int code);
