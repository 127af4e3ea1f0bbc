// net/tunnel_packet.cpp -- parsing, encoding and cutting tunnel packets.
#include "net/tunnel_packet.h"

#include "net/access_list.h"
#include "runtime/encoding.h"
#include "runtime/log.h"

// Packs a peer address, port, transport and payload into length-prefixed packets, and takes them
// apart again. A stream reader first cuts one whole packet from its buffer, then builds a
// tunnel_packet from the bytes and can check both addresses against the access list. The total
// length in the header includes the header itself, and cutting, parsing and encoding all rely on
// that.
const str tunnel_packet::magic("TUNN");

namespace {

enum { f_payload = 1, f_address = 2, f_port = 3, f_transport = 4, f_extra = 7 };

// One type byte, three length bytes, then the value: port 5060 becomes 03 00 00 02 13 C4. Three
// bytes limit a value to 16777215 bytes.
void append_field(str& out, int type, const str& value)
{
    out.append((char)type);
    out.append(uint_to_bytes((unsigned)value.length(), 3));
    out.append(value);
}

// A repeated field overwrites the earlier one, and unknown types are ignored.
void store_field(tunnel_packet& p, int type, const str& value)
{
    switch (type) {
    case f_payload:
        p.payload = value;
        break;
    case f_address:
        p.peer.adr = value;
        break;
    case f_port:
        p.peer.port = (int)bytes_to_uint(value);
        break;
    case f_transport:
        if (value.length() == 1)
            p.transport = value.at(0);
        break;
    case f_extra:
        p.extra = (int)bytes_to_uint(value);
        break;
    default:
        break;
    }
}

} // namespace

bool is_tunnel_packet(const str& bytes)
{
    return bytes.length() >= 4 && bytes.left(4) == tunnel_packet::magic;
}

unsigned tunnel_packet_length(const str& bytes)
{
    if (bytes.length() < tunnel_header_size)
        return 0;
    return bytes_to_uint(bytes.substr(4, 4));
}

tunnel_packet::tunnel_packet(const str& bytes) : transport(0), extra(0)
{
    if (!is_tunnel_packet(bytes))
        return;
    unsigned total = tunnel_packet_length(bytes);
    // Leaves the object with its initial values, as a wrong magic does; bytes after the total
    // length are ignored.
    if (total < (unsigned)tunnel_header_size || total > (unsigned)bytes.length())
        return;
    int end = (int)total;
    // A field whose header ends exactly at the total length carries nothing.
    for (int at = tunnel_header_size; at + 4 < end;) {
        int type = bytes.at(at);
        int length = (int)bytes_to_uint(bytes.substr(at + 1, 3));
        // A field claiming 10 bytes with 6 left stores those 6; the step below then passes the end
        // and stops the loop.
        int available = end - (at + 4);
        store_field(*this, type, bytes.substr(at + 4, length < available ? length : available));
        at += length + 4;
    }
}

str tunnel_packet::encode() const
{
    str fields;
    append_field(fields, f_address, peer.adr);
    append_field(fields, f_port, uint_to_bytes((unsigned)peer.port, 2));
    append_field(fields, f_transport, str((char)(transport & 0xff), 1));
    append_field(fields, f_payload, payload);
    str out(magic);
    // A 4-byte address, port, transport and 5-byte payload make 8 + 6 + 5 + 9 = 28 field bytes, to
    // which the header size is added.
    out.append(uint_to_bytes((unsigned)(tunnel_header_size + fields.length()), 4));
    out.append(fields);
    return out;
}

// Gives 1 with a whole packet, 0 when more bytes are needed and -1 when the length can never be
// valid. The buffer is not shortened; that is left to the caller.
int tunnel_packet_cut(const str& buffer, str& out_packet)
{
    out_packet.clear();
    if (buffer.length() < tunnel_header_size)
        return 0;
    unsigned total = tunnel_packet_length(buffer);
    if (total < (unsigned)tunnel_header_size)
        return -1;
    // Tested before the wait for more bytes, so an oversized packet is refused from its header
    // alone instead of being collected first.
    if (total > (unsigned)tunnel_max_packet) {
        if (log_enabled(1, 7))
            log_message(1, 7, str::format("Tunnel packet of %u bytes is longer than %d", total, tunnel_max_packet),
                        str::null);
        return -1;
    }
    if (total > (unsigned)buffer.length())
        return 0;
    out_packet = buffer.left((int)total);
    return 1;
}

bool tunnel_packet_allowed(const ip_adr& connection_peer, const tunnel_packet& packet)
{
    // Both the host at the other end of the connection and the address carried inside the packet
    // must pass.
    return access_list_allows(connection_peer.adr) == 1 && access_list_allows(packet.peer.adr) == 1;
}
