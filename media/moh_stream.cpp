// media/moh_stream.cpp -- the music-on-hold streams: packets in, samples into
// the ring (see the header).
#include "media/moh_stream.h"

#include <cstring>

#include "codecs/codec_table.h"
#include "media/rtp_header.h"
#include "runtime/log.h"

std::list<moh_rtp> moh_rtps;
mutex moh_mutex;

moh_rtp* moh_stream_find(int port)
{
    for (moh_rtp& stream : moh_rtps)
        if (stream.port == port)
            return &stream;
    return nullptr;
}

moh_rtp& moh_stream_get(int port)
{
    moh_rtp* found = moh_stream_find(port);
    if (found)
        return *found;
    moh_rtps.emplace_back();
    moh_rtps.back().port = port;
    return moh_rtps.back();
}

int moh_stream_count()
{
    return (int)moh_rtps.size();
}

bool moh_packet_read(const str& datagram, str& out_ssrc, int& out_payload_type, str& out_payload)
{
    const u8* p = datagram.bytes();
    if (datagram.length() < rtp_fixed_header || (p[0] >> 6) != 2)
        return false;
    int header = rtp_header_length(p, datagram.length());
    if (header < 0)
        return false;
    out_ssrc = datagram.substr(8, 4);
    out_payload_type = p[1] & 0x7F;
    out_payload = datagram.substr(header);
    return true;
}

// Whether a packet of ssrc from sender may feed the stream: its own sender
// always, another only once the current one has been silent long enough.
static bool moh_sender_allowed(const moh_rtp& stream, const str& ssrc, const ip_adr& sender,
                               const rtimestamp& now)
{
    if (stream.ssrc.empty())
        return true;
    if (stream.ssrc == ssrc && stream.sender == sender)
        return true;
    return now.ns - stream.last_accepted.ns >= (int64_t)moh_sender_hold_ms * 1000000;
}

// Decoded samples into the ring, whole blocks at the write index; a part
// block at the end is filled up with silence so the ring stays on the grid.
static void moh_ring_write(moh_rtp& stream, const str& samples)
{
    const char* p = samples.data();
    int left = samples.length() & ~1;
    moh_mutex.lock();
    while (left > 0) {
        char* at = stream.ring + 2 * stream.write_index;
        int n = left < moh_block_bytes ? left : moh_block_bytes;
        memcpy(at, p, (size_t)n);
        memset(at + n, 0, (size_t)(moh_block_bytes - n));
        p += n;
        left -= n;
        stream.write_index += moh_block_samples;
        if (stream.write_index >= moh_ring_samples)
            stream.write_index = 0;
    }
    moh_mutex.unlock();
}

bool moh_stream_accept(moh_rtp& stream, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    str ssrc, payload;
    int payload_type = 0;
    if (!moh_packet_read(datagram, ssrc, payload_type, payload)) {
        if (log_enabled(2, 7))
            log_message(2, 7, str::format("MOH: dropping malformed packet of %d bytes from %s on port %d",
                                          datagram.length(), ip_port_to_string(sender), stream.port),
                        str::null);
        return false;
    }
    if (!moh_sender_allowed(stream, ssrc, sender, now))
        return false;
    if (stream.ssrc != ssrc || stream.sender != sender) {
        if (log_enabled(2, 6))
            log_message(2, 6, str::format("MOH: port %d now plays the stream from %s", stream.port,
                                          ip_port_to_string(sender)),
                        str::null);
        stream.ssrc = ssrc;
        stream.sender = sender;
    }
    stream.last_accepted = now;
    // Telephone events and unknown payload types carry no music.
    int codec = local_payload_to_codec(payload_type);
    if (codec <= 0 || codec == codec_dtmf)
        return true;
    str samples;
    stream.decoder.decode(samples, codec, payload, true);
    if (!samples.empty())
        moh_ring_write(stream, samples);
    return true;
}

void moh_rtp_receive(moh_rtp& stream, const str& datagram, const ip_adr& sender)
{
    moh_stream_accept(stream, datagram, sender, rtimestamp::now());
}
