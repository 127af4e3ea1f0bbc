// libFuzzer target: UDPTL datagrams read by a fax port's state, then the
// datagrams it sends. Input: a sequence of datagrams, each a length byte and
// that many bytes. Whatever arrives, the collected frame and the station id
// stay within their caps, the sequence number is taken only when it is a
// valid 16-bit number, and every datagram sent parses back: sequence, one
// primary, and a count of redundant primaries that walks it exactly.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/t38_codec.h"

namespace {

void udptl_fuzz_check_sent(const str& d)
{
    fuzz_check(d.length() >= 6);
    int at = 2;
    at += 1 + d.at(at);
    fuzz_check(at + 2 <= d.length());
    int count = (d.at(at) << 8) | d.at(at + 1);
    fuzz_check(count <= t38_redundancy_depth);
    at += 2;
    for (int i = 0; i < count; i++) {
        fuzz_check(at < d.length());
        at += 1 + d.at(at);
    }
    fuzz_check(at == d.length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    t38_state s;
    s.station_id = str("fax");
    size_t at = 0;
    while (at < size) {
        size_t n = data[at++];
        if (n > size - at)
            n = size - at;
        str datagram((const char*)data + at, (int)n);
        at += n;
        int before = s.last_seq;
        bool taken = t38_decode(s, datagram);
        fuzz_check(s.last_seq >= -1 && s.last_seq <= 65535);
        fuzz_check(!taken || s.last_seq != before);
        fuzz_check(s.hdlc_frame.length() <= t38_hdlc_frame_cap);
        fuzz_check(s.station_id.length() <= t38_station_id_cap);
        udptl_fuzz_check_sent(t38_next_packet(s));
    }
    return 0;
}
