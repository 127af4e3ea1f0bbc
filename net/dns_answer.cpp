// net/dns_answer.cpp -- reading an answer message into the cache.
//
// A record is believed only when its owner is the question name or a name the
// question's CNAME chain (as read so far in this answer) leads to, so an
// answer cannot plant records for names nobody asked about; records of the
// chain live at most dns_max_chain_ttl. Names and strings that go into the
// cached texts hold no blank, line end or other byte that would forge a field
// when SIP routing splits them. Records that run past the end of the datagram
// end the reading: the records before them count.
#include <climits>

#include "net/dns_resolver.h"
#include "runtime/encoding.h"
#include "runtime/log.h"

namespace {

constexpr int header_size = 12;
constexpr int record_header_size = 10;  // type, class, ttl, rdlength

// What one pass over the answer section collects.
struct answer_reading {
    str question;                 // the name asked, as the answer states it
    int qtype;
    std::set<str> chain;          // lower-case names whose records count
    str srv_text;
    int srv_ttl = INT_MAX;
    str naptr_text;
    int naptr_ttl = INT_MAX;
    bool answered = false;
};

struct record {
    str owner;
    int type;
    int ttl;
    int rdata;      // offset of the data in the packet
    int rdlength;
};

void log_invalid_name(const str& name)
{
    if (log_enabled(1, 1))
        log_message(1, 1, str::format("DNS: Received invalid address specification %s", to_hex(name, false)),
                    str::null);
}

str dotted_quad(const str& packet, int at)
{
    return str::format("%d.%d.%d.%d", packet.at(at), packet.at(at + 1), packet.at(at + 2), packet.at(at + 3));
}

// Printable ASCII without the blank.
bool is_plain_text(const str& text)
{
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) <= 0x20 || text.at(i) >= 0x7f)
            return false;
    return true;
}

// One character string (a length byte and the bytes) inside the record's data;
// "-" for an empty one. False when it runs past the data or holds a byte
// is_plain_text refuses.
bool read_character_string(const str& packet, int& at, int end, str& out)
{
    if (at >= end)
        return false;
    int length = packet.at(at);
    if (at + 1 + length > end)
        return false;
    out = length > 0 ? packet.substr(at + 1, length) : str("-");
    if (!is_plain_text(out))
        return false;
    at += length + 1;
    return true;
}

void read_srv(answer_reading& a, const str& packet, const record& rec)
{
    str target;
    int next;
    if (rec.rdlength < 7 || !dns_read_name(packet, rec.rdata + 6, target, next))
        return;
    int port = dns_read_u16(packet, rec.rdata + 4);
    if (port == 0) {
        if (log_enabled(1, 3))
            log_message(1, 3, str::format("Received DNS SRV answer with port set to zero for domain %s", rec.owner),
                        str::null);
        return;
    }
    if (!dns_read_host_name(packet, rec.rdata + 6, target, next) || !rec.owner.equals_nocase(a.question)) {
        log_invalid_name(target);
        return;
    }
    a.srv_text.append(str::format("%d %d %s %d\r\n", dns_read_u16(packet, rec.rdata),
                                  dns_read_u16(packet, rec.rdata + 2), target, port));
    if (rec.ttl < a.srv_ttl)
        a.srv_ttl = rec.ttl;
    a.answered = a.answered || a.qtype == dns_rr_srv;
}

void read_naptr(answer_reading& a, const str& packet, const record& rec)
{
    int end = rec.rdata + rec.rdlength;
    int at = rec.rdata + 4;
    str flags, services, regexp, replacement;
    int next;
    if (at > end || !read_character_string(packet, at, end, flags) ||
        !read_character_string(packet, at, end, services) || !read_character_string(packet, at, end, regexp) ||
        !dns_read_host_name(packet, at, replacement, next))
        return;
    if (!rec.owner.equals_nocase(a.question))
        return;
    a.naptr_text.append(str::format("%d %d %s %s %s %s\r\n", dns_read_u16(packet, rec.rdata),
                                    dns_read_u16(packet, rec.rdata + 2), flags, services, regexp, replacement));
    if (rec.ttl < a.naptr_ttl)
        a.naptr_ttl = rec.ttl;
    a.answered = a.answered || a.qtype == dns_rr_naptr;
}

void read_cname(dns_resolver& r, answer_reading& a, const str& packet, const record& rec)
{
    str target;
    int next;
    if (!dns_read_name(packet, rec.rdata, target, next))
        return;
    if (!dns_read_host_name(packet, rec.rdata, target, next)) {
        log_invalid_name(target);
        return;
    }
    r.add_entry(rec.owner, target, rec.ttl, dns_cname);
    a.chain.insert(target.to_lower());
    a.answered = a.answered || rec.owner.equals_nocase(a.question);
}

void read_record(dns_resolver& r, answer_reading& a, const str& packet, const record& rec)
{
    bool own = rec.owner.equals_nocase(a.question);
    switch (rec.type) {
    case dns_rr_a:
        if (rec.rdlength < 4)
            return;
        r.add_entry(rec.owner, dotted_quad(packet, rec.rdata), rec.ttl, dns_a);
        a.answered = a.answered || (own && a.qtype == dns_rr_a);
        return;
    case dns_rr_aaaa:
        if (rec.rdlength < 16)
            return;
        r.add_entry(rec.owner, ip_to_string(packet.substr(rec.rdata, 16), true), rec.ttl, dns_aaaa);
        a.answered = a.answered || (own && a.qtype == dns_rr_aaaa);
        return;
    case dns_rr_cname:
        read_cname(r, a, packet, rec);
        return;
    case dns_rr_srv:
        read_srv(a, packet, rec);
        return;
    case dns_rr_naptr:
        read_naptr(a, packet, rec);
        return;
    default:
        return;
    }
}

// The record at pos, and the offset after it; false when it runs past the end.
// A record of a class other than IN gets type -1, so nothing reads it.
bool read_record_header(const str& packet, int pos, record& rec, int& out_next)
{
    int at;
    if (!dns_read_name(packet, pos, rec.owner, at) || at + record_header_size > packet.length())
        return false;
    rec.type = dns_read_u16(packet, at);
    rec.ttl = (int)dns_read_u32(packet, at + 4);
    rec.rdlength = dns_read_u16(packet, at + 8);
    rec.rdata = at + record_header_size;
    out_next = rec.rdata + rec.rdlength;
    if (dns_read_u16(packet, at + 2) != 1)
        rec.type = -1;
    return out_next <= packet.length();
}

} // namespace

bool dns_resolver::parse_answer(const str& packet, int id)
{
    if ((packet.at(2) & 0xf8) != 0x80)
        return false;
    dns_mutex.lock();
    auto it = pending.find(id);
    bool is_pending = it != pending.end();
    str asked = is_pending ? it->second.name : str();
    dns_record_type type = is_pending ? it->second.type : dns_a;
    dns_mutex.unlock();
    if (!is_pending || dns_read_u16(packet, 4) != 1)
        return false;

    answer_reading a;
    int pos;
    if (!dns_read_name(packet, header_size, a.question, pos) || pos + 4 > packet.length())
        return false;
    a.qtype = dns_read_u16(packet, pos);
    pos += 4;
    if (!a.question.equals_nocase(asked) || a.qtype != dns_query_qtype(type))
        return false;

    int rcode = packet.at(3) & 0x0f;
    if (rcode == 3 || rcode == 5) {
        add_entry(asked, str(), dns_min_ttl, type);
        return true;
    }
    if (rcode != 0)
        return false;

    a.chain.insert(a.question.to_lower());
    int count = dns_read_u16(packet, 6);
    for (int i = 0; i < count; i++) {
        record rec;
        if (!read_record_header(packet, pos, rec, pos))
            break;
        if (a.chain.count(rec.owner.to_lower()) == 0)
            continue;
        if (!rec.owner.equals_nocase(a.question) && rec.ttl > dns_max_chain_ttl)
            rec.ttl = dns_max_chain_ttl;
        read_record(*this, a, packet, rec);
    }
    if (!a.srv_text.empty())
        add_entry(asked, a.srv_text, a.srv_ttl, dns_srv);
    if (!a.naptr_text.empty())
        add_entry(asked, a.naptr_text, a.naptr_ttl, dns_naptr);
    str cached;
    if (!a.answered && !lookup(asked, type, cached))
        add_entry(asked, str(), dns_min_ttl, type);
    return true;
}
