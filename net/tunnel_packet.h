// net/tunnel_packet.h -- tunnel packets: one SIP message with the address, port
// and transport of the party it belongs to, carried inside a SIP TCP or TLS
// connection.
// Owns:    nothing: tunnel_packet is a value type.
// Lock:    none.
// Runs on: the SIP connection threads.
//
// Wire form (big-endian): "TUNN", the total length (4 bytes, header included),
// then fields of a type byte, a 3-byte value length and the value.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"

// Bytes of the magic and the length field; no packet is shorter.
constexpr int tunnel_header_size = 8;
// The longest packet a stream reader waits for: one SIP message of a stream
// (64 KB at most, as for SIP over TCP itself) and room for the few short
// fields. The length field could state up to 4 GB, which a reader would
// otherwise buffer from any peer that keeps sending.
constexpr int tunnel_max_packet = 65536 + 1024;

class tunnel_packet {
public:
    static const str magic;     // "TUNN"

    str payload;    // the tunnelled SIP message (field 1)
    ip_adr peer;    // raw 4 or 16 bytes (field 2) and port (field 3)
    int transport;  // 1 UDP, 2 TCP, 3 TLS (field 4); 0 when absent
    int extra;      // field 7, carried but not used; 0 when absent

    tunnel_packet() : transport(0), extra(0) {}
    // Every field empty or 0 for an unusable input: too short, no magic, fewer
    // bytes than the total length, or a total length below the header size.
    // Bytes past the total length are ignored; a field value is cut at it.
    explicit tunnel_packet(const str& bytes);

    // Fields 2, 3 (2 bytes), 4 (1 byte), then 1.
    str encode() const;
};

// At least 4 bytes, and they are the magic.
bool is_tunnel_packet(const str& bytes);
// The total length field; 0 while fewer than 8 bytes are present.
unsigned tunnel_packet_length(const str& bytes);

// For a stream reader whose buffer begins with the magic. 1: out_packet holds
// the first whole packet (its total length of bytes); 0: more bytes needed;
// -1: the stated length is below the header size, so the packet can never be
// cut from the stream, or above tunnel_max_packet (logged here, with the
// length): the connection should be dropped.
int tunnel_packet_cut(const str& buffer, str& out_packet);

// A tunnel packet is believed only when both the connection's own peer and the
// peer the packet states pass the IP access list, as any sender would.
bool tunnel_packet_allowed(const ip_adr& connection_peer, const tunnel_packet& packet);
