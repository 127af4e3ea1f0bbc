// net/dns_packet.h -- DNS messages on the wire (RFC 1035): building a query,
// reading names with compression, record type names and codes.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

typedef int dns_record_type;
constexpr dns_record_type dns_a = 0;
constexpr dns_record_type dns_srv = 1;
constexpr dns_record_type dns_cname = 2;
constexpr dns_record_type dns_naptr = 3;
constexpr dns_record_type dns_aaaa = 4;

// Record codes of the wire.
constexpr int dns_rr_a = 1;
constexpr int dns_rr_cname = 5;
constexpr int dns_rr_aaaa = 28;
constexpr int dns_rr_srv = 33;
constexpr int dns_rr_naptr = 35;

// Longest name on the wire, length bytes and final zero included (RFC 1035 3.1).
constexpr int dns_max_name_wire = 255;
// Compression pointers followed while reading one name.
constexpr int dns_max_pointer_jumps = 32;

// "A", "SRV", "CNAME", "NAPTR", "AAAA"; empty for another value.
str dns_type_name(dns_record_type type);
// QTYPE of a query for the type: CNAME asks for A.
int dns_query_qtype(dns_record_type type);
// Id, flags 0x0110, one question: the name's labels in lower case, QTYPE, class IN.
str build_dns_query(const str& name, int id, dns_record_type type);
// Bytes 0 and 1, big-endian.
int dns_message_id(const str& packet);
// The label is not empty and holds only letters, digits, "-" and "_". Names from answers end up in the cached SRV, NAPTR and CNAME
// texts, which SIP routing splits at blanks and line ends and puts into
// headers: a blank, a CR LF or any other byte there would forge fields.
bool dns_label_is_valid(const str& label);

// Reads the name at offset into out_name (labels joined by ".") and the offset
// after it into out_next. False, and nothing to be trusted in the outputs, for
// a name that runs past the end of the packet, a pointer that does not point
// before itself, more than dns_max_pointer_jumps pointers, or a name longer
// than dns_max_name_wire: so a hostile message can neither loop nor grow it.
bool dns_read_name(const str& packet, int offset, str& out_name, int& out_next);
// dns_read_name, and true only when every label passes dns_label_is_valid;
// out_name is filled either way as far as the name could be read.
bool dns_read_host_name(const str& packet, int offset, str& out_name, int& out_next);

// Big-endian 16 and 32 bits at offset; bytes past the end read as 0.
int dns_read_u16(const str& packet, int offset);
unsigned dns_read_u32(const str& packet, int offset);
