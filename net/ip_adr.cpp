// net/ip_adr.cpp -- address texts: parsing, formatting, lists and socket addresses.
#include "net/ip_adr.h"

#include <cstring>

#include "runtime/encoding.h"
#include "net/sip_transport.h"

namespace {

const str c_localhost("localhost");

// A hexadecimal digit's value; any other character counts as 0.
int digit_value(char c)
{
    int v = hex_value(c);
    return v < 0 ? 0 : v;
}

// Four groups of one to three digits, each at most 255, and nothing else:
// the bytes of the address into out. False for any other text.
bool read_plain_dotted_quad(const str& text, u8 (&out)[4])
{
    const char* p = text.data();
    int n = text.length();
    int i = 0;
    for (int group = 0; group < 4; group++) {
        if (group > 0) {
            if (i >= n || p[i] != '.')
                return false;
            i++;
        }
        int digits = 0, value = 0;
        // Stopping after three digits keeps value at 999 or less. A fourth digit stays unread and
        // fails the check for "." or for the end of the text.
        while (i < n && p[i] >= '0' && p[i] <= '9' && digits < 3) {
            value = value * 10 + (p[i] - '0');
            i++;
            digits++;
        }
        if (digits == 0 || value > 255)
            return false;
        out[group] = (u8)value;
    }
    return i == n;
}

// The decimal digits of value at out (at most 11 bytes); their count.
int write_decimal(char* out, int value)
{
    // Negating as unsigned keeps the smallest int from overflowing; ten digits hold any 32-bit
    // magnitude.
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    char digits[10];
    int count = 0;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int n = 0;
    if (value < 0)
        out[n++] = '-';
    // The digits were collected lowest first, so they are written out backwards.
    while (count)
        out[n++] = digits[--count];
    return n;
}

// "1.2.3.4" of four bytes at out (at most 15 bytes); its length.
int write_dotted_quad(char* out, const u8* b)
{
    int n = 0;
    for (int i = 0; i < 4; i++) {
        if (i > 0)
            out[n++] = '.';
        n += write_decimal(out + n, b[i]);
    }
    return n;
}

str ipv4_from_text(const str& text)
{
    u8 b[4];
    if (read_plain_dotted_quad(text, b))
        return str(b, 4);
    for (int i = 0; i < 4; i++)
        b[i] = (u8)(text.field(i, '.').to_int() & 0xFF);
    return str(b, 4);
}

// Each group keeps only its last four characters (a sliding window), so a
// dotted tail such as "1.2.3.4" reads as ".3.4". The last "::" decides where
// the missing zero groups go.
str ipv6_from_text(const str& text)
{
    // Filled with '0' so that short groups are padded on the left: "1" is read as "0001".
    char window[4] = {'0', '0', '0', '0'};
    str out;
    int gap = 0, colons = 0;
    const char* p = text.data();
    auto emit = [&]() {
        out.append((char)(digit_value(window[0]) * 16 + digit_value(window[1])));
        out.append((char)(digit_value(window[2]) * 16 + digit_value(window[3])));
        memset(window, '0', sizeof(window));
    };
    for (int i = 0; i < text.length(); i++) {
        if (p[i] != ':') {
            memmove(window, window + 1, 3);
            window[3] = p[i];
            continue;
        }
        emit();
        // Remembers the index of the empty group between the two colons; that group has just been
        // emitted as zero.
        if (i > 0 && p[i - 1] == ':')
            gap = colons;
        colons++;
    }
    emit();
    if (out.length() < 16) {
        // The missing zeros go in behind the empty group. "fe80::1" emits fe80, 0000, 0001 with
        // gap 1, so ten zero bytes are inserted at offset 4 to make 16.
        int at = 2 * gap + 2;
        str zeros((u8)0, 16 - out.length());
        out = out.left(at) + zeros + out.substr(at);
    }
    return out;
}

// Groups of a 16-byte address as hexadecimal without leading zeros.
str join_groups(const u8* b, int from, int to)
{
    str out;
    for (int g = from; g < to; g++) {
        if (g > from)
            out.append(':');
        unsigned v = (unsigned)b[2 * g] << 8 | b[2 * g + 1];
        out.append(str::hex(v, 0).to_lower());
    }
    return out;
}

// Finds the longest run of zero groups and writes it as "::". A single zero group is shortened
// too, and of equal runs the first wins: 2001:db8:0:0:1:0:0:1 becomes "2001:db8::1:0:0:1".
str ipv6_to_string(const u8* b)
{
    int best_from = -1, best_len = 0;
    for (int g = 0; g < 8;) {
        if (b[2 * g] || b[2 * g + 1]) {
            g++;
            continue;
        }
        int from = g;
        while (g < 8 && !b[2 * g] && !b[2 * g + 1])
            g++;
        if (g - from > best_len) {
            best_from = from;
            best_len = g - from;
        }
    }
    if (best_from < 0)
        return join_groups(b, 0, 8);
    // Either side may be an empty range, which joins to an empty text; the all-zero address
    // therefore comes out as "::".
    return str::format("%s::%s", join_groups(b, 0, best_from), join_groups(b, best_from + best_len, 8));
}

// Prefix entries compare within one family only; the bits part must be a plain
// number, so a mistyped entry never turns into a match-everything /0.
bool prefix_matches(const str& adr, const str& entry, bool& out_is_prefix)
{
    // Tells entry_matches whether a false result is final or the entry should be tried as a single
    // address.
    out_is_prefix = false;
    int slash = entry.find(str("/"));
    if (slash < 0)
        return false;
    str bits_text = entry.substr(slash + 1);
    if (bits_text.empty() || !bits_text.is_number())
        return false;
    str network = string_to_ip(entry.left(slash));
    int bits = bits_text.to_int();
    int max_bits = network.length() == 16 ? 128 : 32;
    if (bits < 0 || bits > max_bits)
        return false;
    // Set before the length comparison, so a valid prefix of the other family is a definite miss.
    out_is_prefix = true;
    if (network.length() != adr.length())
        return false;
    const u8* a = adr.bytes();
    const u8* n = network.bytes();
    // Whole bytes are compared first, then the remaining high bits: /20 uses the masks FF, FF and
    // F0. With /0 the loop does not run, and every address of that family matches.
    for (int i = 0; bits > 0; i++, bits -= 8) {
        u8 mask = bits >= 8 ? 0xFF : (u8)(0xFF << (8 - bits));
        if ((a[i] & mask) != (n[i] & mask))
            return false;
    }
    return true;
}

bool entry_matches(const str& adr, const str& entry)
{
    bool is_prefix;
    bool hit = prefix_matches(adr, entry, is_prefix);
    if (is_prefix)
        return hit;
    if (entry.equals_nocase(c_localhost))
        return adr.length() == 4 && adr.equals("\x7f\0\0\x01", 4);
    // The entry is parsed as an address text, with no name lookup.
    return string_to_ip(entry) == adr;
}

bool is_dotted_quad(const str& text)
{
    // The common literal is read in one pass; a text starting with a letter
    // has no number as its first group. The rest takes the lenient check.
    u8 plain[4];
    if (read_plain_dotted_quad(text, plain))
        return true;
    if (!text.empty()) {
        char first = text.data()[0];
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
            return false;
    }
    for (int i = 0; i < 4; i++) {
        str f = text.field(i, '.');
        if (!f.is_number())
            return false;
        int v = f.to_int();
        if (v < 0 || v > 255)
            return false;
    }
    // A fifth field, as in "1.2.3.4.5", makes the text something other than an address.
    return text.field(4, '.').empty();
}

// Checks characters and colons only, not the number or length of the groups. Two colons are
// required so that "ab:12", a name with a port, is not taken for an address; a dotted tail is
// refused because of its dots.
bool is_ipv6_literal(const str& text)
{
    int colons = 0;
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++) {
        char c = p[i];
        if (c == ':')
            colons++;
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return colons >= 2;
}

bool is_bracketed(const str& text)
{
    return text.length() > 2 && text.at(0) == '[' && text.at(text.length() - 1) == ']';
}

} // namespace

str string_to_ip(const str& text)
{
    if (is_bracketed(text))
        return string_to_ip(text.substr(1, text.length() - 2));
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++) {
        if (p[i] == ':')
            return ipv6_from_text(text);
        if (p[i] == '.')
            break;
    }
    return ipv4_from_text(text);
}

str ip_to_string(const str& adr, bool brackets)
{
    const u8* b = adr.bytes();
    if (adr.length() == 4) {
        char text[16];
        return str(text, write_dotted_quad(text, b));
    }
    // Any other length, an empty address included, prints as the IPv4 zero address.
    if (adr.length() != 16)
        return str("0.0.0.0");
    str text = ipv6_to_string(b);
    return brackets ? str::format("[%s]", text) : text;
}

str ip_port_to_string(const ip_adr& a)
{
    if (a.adr.length() == 4) {
        // Needs at most 27 bytes: 15 for the address, one colon, and 11 for the port.
        char text[32];
        int n = write_dotted_quad(text, a.adr.bytes());
        text[n++] = ':';
        n += write_decimal(text + n, a.port);
        return str(text, n);
    }
    if (a.adr.length() == 16)
        return str::format("[%s]:%d", ip_to_string(a.adr, false), a.port);
    return str::format("%s:%d", ip_to_string(a.adr, false), a.port);
}

str format_transport_address(int transport, const ip_adr& a)
{
    str name = sip_transport(transport).name();
    // The limit on the name keeps the text within the buffer: 16 + 1 + 15 + 1 + 11 = 44 bytes. A
    // longer name takes the slower format call at the end.
    if (a.adr.length() == 4 && name.length() <= 16) {
        char text[64];
        memcpy(text, name.data(), name.length());
        int n = name.length();
        text[n++] = ':';
        n += write_dotted_quad(text + n, a.adr.bytes());
        text[n++] = ':';
        n += write_decimal(text + n, a.port);
        return str(text, n);
    }
    if (a.adr.length() == 16)
        return str::format("%s:[%s]:%d", name, ip_to_string(a.adr, false), a.port);
    return str::format("%s:%s:%d", name, ip_to_string(a.adr, false), a.port);
}

// Entries are tried in order until one matches. The first empty field ends the list, so an empty
// list matches nothing.
bool ip_in_network_list(const str& adr, const str& list)
{
    for (int i = 0;; i++) {
        str entry = list.field(i, str::lws);
        if (entry.empty())
            return false;
        if (entry_matches(adr, entry))
            return true;
    }
}

// Whatever is not an address literal counts as a name; nothing checks that it is a well-formed
// one.
bool is_host_name(const str& text)
{
    if (is_bracketed(text) || is_ipv6_literal(text))
        return false;
    return !is_dotted_quad(text);
}

bool is_ipv4_address(const str& text)
{
    return is_dotted_quad(text);
}

bool sockaddr_from_ip_adr4(const ip_adr& a, sockaddr_in& out)
{
    memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = htons((uint16_t)a.port);
    u8 b[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < a.adr.length(); i++)
        b[i] = (u8)a.adr.at(i);
    memcpy(&out.sin_addr, b, 4);
    return true;
}

bool sockaddr_from_ip_adr6(const ip_adr& a, sockaddr_in6& out)
{
    memset(&out, 0, sizeof(out));
    out.sin6_family = AF_INET6;
    out.sin6_port = htons((uint16_t)a.port);
    // An address of another length leaves the field zero, which is "::".
    if (a.adr.length() == 16)
        memcpy(&out.sin6_addr, a.adr.data(), 16);
    return true;
}

// The returned length belongs to the family written and must go to the socket call with out. Only
// that many bytes of out are set. Anything but a 16-byte address becomes AF_INET.
socklen_t sockaddr_from_ip_adr(const ip_adr& a, sockaddr_storage& out)
{
    if (a.adr.length() == 16) {
        sockaddr_from_ip_adr6(a, (sockaddr_in6&)out);
        return sizeof(sockaddr_in6);
    }
    sockaddr_from_ip_adr4(a, (sockaddr_in&)out);
    return sizeof(sockaddr_in);
}

bool ip_is_all_zero(const str& adr)
{
    if (adr.empty())
        return false;
    for (int i = 0; i < adr.length(); i++)
        if (adr.at(i))
            return false;
    return true;
}

// The length is checked against the family before the cast, so a truncated address is not read. On
// false, out stays cleared. An IPv4-mapped IPv6 address keeps its 16 bytes and so does not equal
// its four-byte form.
bool ip_adr_from_sockaddr(const sockaddr_storage& sa, socklen_t length, ip_adr& out)
{
    out.clear();
    if (sa.ss_family == AF_INET6 && length >= (socklen_t)sizeof(sockaddr_in6)) {
        const sockaddr_in6& s6 = (const sockaddr_in6&)sa;
        out = ip_adr(str(&s6.sin6_addr, 16), ntohs(s6.sin6_port));
        return true;
    }
    if (sa.ss_family == AF_INET && length >= (socklen_t)sizeof(sockaddr_in)) {
        const sockaddr_in& s4 = (const sockaddr_in&)sa;
        out = ip_adr(str(&s4.sin_addr, 4), ntohs(s4.sin_port));
        return true;
    }
    return false;
}
