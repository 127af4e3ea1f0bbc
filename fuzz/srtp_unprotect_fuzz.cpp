// libFuzzer target: received SRTP and SRTCP datagrams under arbitrary keys.
// Input: a suite byte (tag 10, 4 or 0 by its value mod 3), 30 key bytes, 4
// bytes of the stored rollover counter (most significant first), then the
// datagram. The datagram is unprotected as SRTP and as SRTCP; a refused one
// must stay as it was, with the rollover counter. Then it is taken as a plain
// packet, protected under the same key and opened again by a fresh receiver:
// that must give the plain packet back, with the index it was sent under.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/srtp.h"

namespace {

const int srtp_fuzz_head = 35;
const int srtp_fuzz_tags[3] = {10, 4, 0};

uint32_t srtp_fuzz_u32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void srtp_fuzz_receive(srtp_context& rx, const str& datagram)
{
    str packet = datagram;
    uint32_t roll_over = rx.roll_over;
    uint32_t ext_seq = 0;
    srtp_result r = srtp_unprotect_rtp(rx, packet, ext_seq);
    if (r == srtp_ok) {
        fuzz_check(packet.length() == datagram.length() - rx.tag_bytes);
        fuzz_check((ext_seq & 0xFFFF) == (uint32_t)(datagram.at(2) << 8 | datagram.at(3)));
    } else {
        fuzz_check(packet == datagram);
        fuzz_check(rx.roll_over == roll_over);
    }
    str report = datagram;
    if (srtcp_unprotect(rx, report, str("192.0.2.1:4000")) == srtp_ok)
        fuzz_check(report.length() == datagram.length() - rx.rtcp_tag_bytes() - 4);
    else
        fuzz_check(report == datagram);
}

void srtp_fuzz_round_trip(srtp_context& tx, srtp_context& rx, const str& plain, uint32_t index)
{
    str packet = plain;
    uint16_t seq = (uint16_t)(plain.at(2) << 8 | plain.at(3));
    uint32_t sent_index = (index & 0xFFFF0000u) | seq;
    if (srtp_protect_rtp(tx, packet, sent_index) == srtp_ok) {
        fuzz_check(packet.length() == plain.length() + tx.tag_bytes);
        // The receiver knows the sender's counter: the first guess.
        rx.roll_over = sent_index >> 16;
        rx.seq_seen = false;
        uint32_t ext_seq = 0;
        fuzz_check(srtp_unprotect_rtp(rx, packet, ext_seq) == srtp_ok);
        fuzz_check(packet == plain);
        fuzz_check(ext_seq == sent_index);
    }
    str report = plain;
    uint32_t srtcp_index = index;
    if (srtcp_protect(tx, report, srtcp_index) == srtp_ok) {
        fuzz_check(srtcp_index == index + 1);
        fuzz_check(srtcp_unprotect(rx, report, str("192.0.2.1:4001")) == srtp_ok);
        fuzz_check(report == plain);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < (size_t)srtp_fuzz_head || size > 4096)
        return 0;
    str key(data + 1, 30);
    srtp_context tx, rx;
    tx.init(key.left(16), key.substr(16, 14), str(data + 1, 4));
    rx.init(key.left(16), key.substr(16, 14), str((u8)0, 4));
    tx.tag_bytes = rx.tag_bytes = srtp_fuzz_tags[data[0] % 3];
    uint32_t counter = srtp_fuzz_u32(data + 31);
    rx.roll_over = counter;
    str datagram(data + srtp_fuzz_head, (int)size - srtp_fuzz_head);
    srtp_fuzz_receive(rx, datagram);
    // A receiver of its own for the round trip: the first one may have taken
    // the datagram's index already, and would refuse its copy as a replay.
    srtp_context opener;
    opener.init(key.left(16), key.substr(16, 14), str((u8)0, 4));
    opener.tag_bytes = rx.tag_bytes;
    srtp_fuzz_round_trip(tx, opener, datagram, counter);
    return 0;
}
