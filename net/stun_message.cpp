// net/stun_message.cpp -- STUN parse, encode and address attributes.
#include "net/stun_message.h"

#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/random.h"

namespace {

// Converts between STUN datagrams and stun_message objects. Parsing splits the bytes into type,
// transaction id and attribute slots, and encode walks the slots back into bytes, keeping its
// result in packet. Both directions go through the same big-endian 16-bit helpers and the unpadded
// attribute layout, so a change to one side must be made to the other.
constexpr int header_size = 4;      // type and length; the id follows
constexpr int id_size = 16;

} // namespace

stun_message::stun_message(const str& datagram) : type(0)
{
    parse(datagram);
}

stun_message::stun_message(int message_type, const str& id) : type(message_type), transaction_id(id)
{
    if (transaction_id.empty())
        transaction_id = random_string(id_size);
}

void stun_message::parse(const str& datagram)
{
    packet = datagram;
    type = stun_read_u16(datagram, 0);
    // Needed when an object is parsed into again: slots the new datagram does not mention must
    // read as absent.
    for (str& a : attributes)
        a.clear();
    int size = datagram.length();
    // The id length is derived, not assumed: a 28-byte datagram with length field 8 gives 28 - 8 -
    // 4 = 16. A length field too large for the datagram makes this negative, and all that follows
    // the first four bytes is then kept as the id.
    int id_length = size - stun_read_u16(datagram, 2) - header_size;
    if (id_length < 0) {
        transaction_id = datagram.substr(header_size);
        return;
    }
    transaction_id = datagram.substr(header_size, id_length);
    str area = datagram.substr(header_size + id_length);
    while (!area.empty()) {
        int t = stun_read_u16(area, 0);
        int n = stun_read_u16(area, 2);
        str value = area.substr(4, n);
        // Each pass drops at least the four header bytes or empties the area, so the loop ends
        // even when n is 0.
        area = n + 4 < area.length() ? area.substr(n + 4) : str();
        if (t >= 1 && t <= stun_attribute_slots)
            attribute(t) = value;
        else if (log_enabled(1, 8))
            log_message(1, 8, str::format("STUN: Unknown message attribute type %d", t), str::null);
    }
}

str stun_message::encode()
{
    packet.clear();
    packet.append(uint_to_bytes((unsigned)type, 2));
    // Two placeholder bytes for the length, which is known only after the attributes are appended
    // and is patched in below.
    packet.append(str::x_00);
    packet.append(str::x_00);
    packet.append(transaction_id);
    if (!attribute(15).empty())
        stun_append_attribute(packet, attribute(15), 15);
    for (int t = 1; t <= stun_attribute_slots; t++) {
        // An empty slot counts as absent, so an attribute with a zero-length value is not written.
        if (t != 8 && t != 15 && !attribute(t).empty())
            stun_append_attribute(packet, attribute(t), t);
    }
    // With a 16-byte id and one 4-byte attribute the packet has 28 bytes, and 28 - 16 - 4 = 8 goes
    // into the length field.
    int length = packet.length() - transaction_id.length() - header_size;
    packet.set_char(2, (char)((length >> 8) & 0xff));
    packet.set_char(3, (char)(length & 0xff));
    return packet;
}

str stun_address_attribute(int family, const str& address, int port)
{
    // An IPv4 address with port 5060 becomes 00 01 13 C4 and four address bytes, the 8-byte form
    // stun_extract_address accepts.
    str out = str::x_00;
    out.append((char)family);
    out.append(uint_to_bytes((unsigned)port, 2));
    out.append(address);
    return out;
}

bool stun_extract_address(const str& value, str& out_address, int& out_port)
{
    if (value.length() != 8) {
        if (log_enabled(1, 2))
            log_message(1, 2, str::format("Cannot extract address (wrong size %d)", value.length()), str::null);
        return false;
    }
    if (value.at(1) != 1) {
        if (log_enabled(1, 2))
            log_message(1, 2, str("Cannot extract address (No IPv4 address)"), str::null);
        return false;
    }
    out_port = stun_read_u16(value, 2);
    out_address = value.substr(4, 4);
    return true;
}

int stun_read_u16(const str& data, int offset)
{
    return (data.at(offset) << 8) | data.at(offset + 1);
}

void stun_append_attribute(str& packet, const str& value, int attribute_type)
{
    packet.append(uint_to_bytes((unsigned)attribute_type, 2));
    packet.append(uint_to_bytes((unsigned)value.length(), 2));
    packet.append(value);
}

str stun_trunk_binding_request()
{
    stun_message request(stun_binding_request, str());
    // Four zero bytes are a non-empty value, so encode writes the attribute.
    request.attribute(stun_change_request) = str((char)0, 4);
    return request.encode();
}
