// net/stun_message.h -- STUN messages in the RFC 3489 layout: parsing received
// datagrams, building and encoding new ones, address attributes.
// Owns:    nothing: stun_message is a value type.
// Lock:    none.
// Runs on: the SIP thread (the SIP UDP sockets) and the trunk code on the SIP
//          worker.
//
// Layout (big-endian): type (2), length of what follows the transaction id (2),
// transaction id (16), attributes of type (2), length (2) and value, unpadded.
#pragma once

#include "runtime/str.h"

constexpr int stun_binding_request = 0x0001;
constexpr int stun_binding_response = 0x0101;
constexpr int stun_mapped_address = 1;
constexpr int stun_change_request = 3;
constexpr int stun_attribute_slots = 21;

class stun_message {
public:
    str packet;             // the datagram received, or the last encoding
    int type;
    str transaction_id;     // opaque bytes, 16 in a well-formed message
    str attributes[stun_attribute_slots];   // value of type t in [t - 1]; empty: absent

    explicit stun_message(const str& datagram);
    // An empty id is replaced by 16 random digits and lower-case letters.
    stun_message(int message_type, const str& id);

    // A truncated datagram parses without harm: missing bytes read as 0 and a
    // value that runs past the end is cut there. Types outside 1..21 are
    // logged (category 1, level 8) and dropped.
    void parse(const str& datagram);
    // Attribute 15 first, then 1..7, 9..14, 16..21; kept in packet too.
    str encode();

    str& attribute(int attribute_type) { return attributes[attribute_type - 1]; }
};

// 0, family (1 IPv4, 2 IPv6), port (2 bytes), the address bytes.
str stun_address_attribute(int family, const str& address, int port);
// An 8-byte IPv4 value into a raw 4-byte address and a port; anything else is
// logged (category 1, level 2), leaves the outputs alone and gives false.
bool stun_extract_address(const str& value, str& out_address, int& out_port);
// Big-endian 16 bits at offset; bytes past the end read as 0.
int stun_read_u16(const str& data, int offset);
// Appends type, value length and value.
void stun_append_attribute(str& packet, const str& value, int attribute_type);

// The binding request a trunk sends to learn its external address: a fresh
// random id and CHANGE-REQUEST of four zero bytes (28 bytes in all).
str stun_trunk_binding_request();
