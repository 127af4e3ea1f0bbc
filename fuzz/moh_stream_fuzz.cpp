// libFuzzer target: datagrams arriving on a music-on-hold stream.
// Input: a series of records, each a length byte, a byte whose low bit picks
// one of two sending hosts and whose upper bits are tens of ms since the last
// record, then that many bytes of datagram. Each datagram goes to the stream;
// its header must be read within the datagram, a refused packet must leave
// the stream as it was, the write index stays on the block grid, and a
// listener always gets exactly what it asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codecs/codec_table.h"
#include "fuzz/fuzz_check.h"
#include "media/audio_source.h"
#include "media/moh_stream.h"

namespace {

void moh_fuzz_packet(moh_rtp& stream, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    str ssrc, payload;
    int payload_type = -1;
    bool read = moh_packet_read(datagram, ssrc, payload_type, payload);
    if (read) {
        fuzz_check(ssrc.length() == 4);
        fuzz_check(payload_type >= 0 && payload_type < 128);
        fuzz_check(payload.length() <= datagram.length() - 12);
    }
    str old_ssrc = stream.ssrc;
    int old_write = stream.write_index;
    bool taken = moh_stream_accept(stream, datagram, sender, now);
    fuzz_check(!taken || read);
    if (!taken) {
        fuzz_check(stream.ssrc == old_ssrc);
        fuzz_check(stream.write_index == old_write);
    }
    fuzz_check(stream.write_index >= 0 && stream.write_index < moh_ring_samples);
    fuzz_check(stream.write_index % moh_block_samples == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        build_codec_table(str("0 8 9 18 2 3 101"));
        ready = true;
    }
    if (size > 8192)
        return 0;
    moh_rtps.clear();
    moh_rtp& stream = moh_stream_get(4000);
    audio_source listener;
    listener.kind = audio_source_stream;
    listener.port = 4000;
    listener.ring_position = 640;
    const ip_adr hosts[2] = {ip_adr(str("\xc0\x00\x02\x01", 4), 5004), ip_adr(str("\xc0\x00\x02\x02", 4), 5004)};
    rtimestamp now = rtimestamp::from_seconds(100);
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = data[at];
        int flags = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        now += rtimestamp::from_ms(10 * (flags >> 1));
        moh_fuzz_packet(stream, str(data + at, (int)length), hosts[flags & 1], now);
        at += length;
        fuzz_check(listener.read(160).length() == 160);
        fuzz_check(listener.ring_position >= 0 && listener.ring_position < moh_ring_samples);
    }
    return 0;
}
