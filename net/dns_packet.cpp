// net/dns_packet.cpp -- query building and name decoding.
#include "net/dns_packet.h"

#include "runtime/encoding.h"

namespace {

// Trimmed from each label, so a blank beside a dot is not encoded.
const str name_trim(" \t\r\n");

} // namespace

str dns_type_name(dns_record_type type)
{
    switch (type) {
    case dns_a:
        return str("A");
    case dns_srv:
        return str("SRV");
    case dns_cname:
        return str("CNAME");
    case dns_naptr:
        return str("NAPTR");
    case dns_aaaa:
        return str("AAAA");
    default:
        return str();
    }
}

// A CNAME query goes out as type A; parse_answer checks the echoed type against this same mapping.
int dns_query_qtype(dns_record_type type)
{
    switch (type) {
    case dns_srv:
        return dns_rr_srv;
    case dns_naptr:
        return dns_rr_naptr;
    case dns_aaaa:
        return dns_rr_aaaa;
    default:
        return dns_rr_a;
    }
}

// Writes each label as a length byte and lower-case text: "Sip.org" becomes 3 sip 3 org 0. The
// first empty label ends the name, so a trailing dot adds nothing.
str build_dns_query(const str& name, int id, dns_record_type type)
{
    str out = uint_to_bytes((unsigned)id, 2);
    out.append(str((u8)0x01, (u8)0x10));
    out.append(uint_to_bytes(1, 2));
    // Zero answer, authority and additional counts complete the 12-byte header.
    out.append(str((char)0, 6));
    for (int i = 0;; i++) {
        str label = name.field(i, '.').trim(name_trim);
        if (label.empty())
            break;
        out.append((char)(label.length() & 0xff));
        out.append(label.to_lower());
    }
    out.append(str::x_00);
    out.append(uint_to_bytes((unsigned)dns_query_qtype(type), 2));
    out.append(uint_to_bytes(1, 2));
    return out;
}

int dns_read_u16(const str& packet, int offset)
{
    return (packet.at(offset) << 8) | packet.at(offset + 1);
}

unsigned dns_read_u32(const str& packet, int offset)
{
    // The cast precedes the shift because a high half of 0x8000 or more would overflow a signed
    // int.
    return ((unsigned)dns_read_u16(packet, offset) << 16) | (unsigned)dns_read_u16(packet, offset + 2);
}

int dns_message_id(const str& packet)
{
    return dns_read_u16(packet, 0);
}

// Underscore passes for service labels such as _sip; a dot is refused, as it would look like a
// separator once labels are joined.
bool dns_label_is_valid(const str& label)
{
    if (label.empty())
        return false;
    for (int i = 0; i < label.length(); i++) {
        int c = label.at(i);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

namespace {

// The name walk of dns_read_name; out_host (when given) ends false when a
// label fails dns_label_is_valid.
bool read_name(const str& packet, int offset, str& out_name, int& out_next, bool* out_host)
{
    out_name.clear();
    out_next = -1;
    // wire starts at 1 to count the closing zero byte.
    int pos = offset, jumps = 0, wire = 1;
    int size = packet.length();
    for (;;) {
        if (pos < 0 || pos >= size)
            return false;
        int length = packet.at(pos);
        if (length >= 0xc0) {
            if (pos + 1 >= size || ++jumps > dns_max_pointer_jumps)
                return false;
            // Bytes 0xc0 0x0c give offset 12, just after the header.
            int target = ((length & 0x3f) << 8) | packet.at(pos + 1);
            // Only the first pointer sets out_next, since the enclosing record continues right
            // behind it.
            if (out_next < 0)
                out_next = pos + 2;
            // Targets must lie earlier, yet labels read after a jump can reach the same pointer
            // again; the jump limit ends such a loop.
            if (target >= pos)
                return false;
            pos = target;
            continue;
        }
        if (length == 0) {
            if (out_next < 0)
                out_next = pos + 1;
            return true;
        }
        wire += length + 1;
        if (wire > dns_max_name_wire || pos + 1 + length > size)
            return false;
        str label = packet.substr(pos + 1, length);
        // The walk goes on after a bad label, so the caller can still log the whole name.
        if (out_host != nullptr && !dns_label_is_valid(label))
            *out_host = false;
        if (!out_name.empty())
            out_name.append('.');
        out_name.append(label);
        pos += length + 1;
    }
}

} // namespace

bool dns_read_name(const str& packet, int offset, str& out_name, int& out_next)
{
    return read_name(packet, offset, out_name, out_next, nullptr);
}

bool dns_read_host_name(const str& packet, int offset, str& out_name, int& out_next)
{
    // The root name has no labels, so it passes with an empty out_name.
    bool host = true;
    return read_name(packet, offset, out_name, out_next, &host) && host;
}
