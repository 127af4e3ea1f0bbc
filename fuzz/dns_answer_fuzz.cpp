// libFuzzer target: DNS answers as the resolver reads them. Input: a datagram,
// taken as the answer to the pending query for "fuzz.test" of the type chosen
// by byte 3 (which also holds the rcode). Names are also decoded at every
// offset: a decoded name stays short and ends inside the datagram, and nothing
// may crash or hang.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "net/dns_resolver.h"

namespace {

const dns_record_type types[] = {dns_a, dns_srv, dns_naptr, dns_aaaa};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str packet(data, (int)size);
    for (int offset = 0; offset < packet.length(); offset++) {
        str name;
        int next = 0;
        if (dns_read_name(packet, offset, name, next))
            fuzz_check(name.length() < 256 && next > offset && next <= packet.length());
    }

    dns_record_type type = types[(packet.at(3) >> 4) & 3];
    dns_services.request(str("fuzz.test"), type, callback(&dns_ignore_answer));
    int id = dns_services.pending.begin()->first;
    dns_services.parse_answer(packet, id);
    dns_services.complete(id);
    fuzz_check(dns_services.pending_count() == 0);
    dns_services.cache.clear();
    return 0;
}
