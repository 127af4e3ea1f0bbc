// media/media_channel.cpp -- the receive rings of a port for media from other
// ports, and its listen ring of decoded blocks.
#include "media/call_port.h"

#include <utility>

// Carries frames from other ports through two rings in each port, each bound to one source and
// kind, and decoded blocks through a separate listen ring. open_channel must bind a ring first:
// the queueing functions look it up by source and kind and drop the frame without a report when
// none matches. Writers add at the tail, and a ring already holding 15 entries turns further audio
// frames away.
void media_channel::reset()
{
    event_done = true;
    source = -1;
    kind = -1;
    empty_ring();
}

void media_channel::empty_ring()
{
    // Codecs and timestamps stay in their places; append_frame still reads the timestamp before
    // the tail.
    head = tail = 0;
    for (str& p : payload)
        p.clear();
}

int call_port::find_channel(const call_port& port, int source, int kind)
{
    // The check on source keeps a search for -1 and -1 from matching a free channel.
    for (int i = 0; i < 2; i++)
        if (port.channels[i].source == source && port.channels[i].kind == kind && source >= 0)
            return i;
    return -1;
}

// With both channels taken, nothing is bound and the caller is not told.
void call_port::open_channel(call_port& port, int source, int kind)
{
    for (media_channel& ch : port.channels)
        if (ch.source < 0) {
            ch.empty_ring();
            ch.source = source;
            ch.kind = kind;
            return;
        }
}

void call_port::close_channel(call_port& port, int source, int kind)
{
    int i = find_channel(port, source, kind);
    if (i >= 0)
        port.channels[i].reset();
}

void call_port::clear_channel(call_port& port, int source, int kind)
{
    int i = find_channel(port, source, kind);
    if (i >= 0)
        port.channels[i].empty_ring();
}

// The channel that may take one more frame, or null.
static media_channel* channel_with_room(call_port& port, int source, int kind)
{
    int i = call_port::find_channel(port, source, kind);
    if (i < 0 || port.channels[i].count() >= media_ring_most)
        return nullptr;
    return &port.channels[i];
}

void call_port::queue_frame(call_port& port, int source, int kind, uint32_t codec, uint32_t timestamp,
                            str payload)
{
    media_channel* ch = channel_with_room(port, source, kind);
    if (!ch)
        return;
    int at = ch->tail;
    // Newer frames move up one place; the signed difference keeps the order
    // across the wrap of the 32-bit timestamp.
    while (at != ch->head) {
        // With 160 and 320 waiting, 240 moves 320 up and takes its place. A frame with an equal
        // timestamp goes ahead of the one waiting.
        int before = media_channel::ring_previous(at);
        if ((int32_t)(ch->ts[before] - timestamp) < 0)
            break;
        ch->payload[at] = ch->payload[before];
        ch->codec[at] = ch->codec[before];
        ch->ts[at] = ch->ts[before];
        at = before;
    }
    // Moved in: the slice does not join its block's ring a second time.
    ch->payload[at] = std::move(payload);
    ch->codec[at] = codec;
    ch->ts[at] = timestamp;
    ch->tail = media_channel::ring_next(ch->tail);
}

void call_port::append_frame(call_port& port, int source, int kind, uint32_t codec, const str& payload)
{
    media_channel* ch = channel_with_room(port, source, kind);
    if (!ch)
        return;
    ch->payload[ch->tail] = payload;
    ch->codec[ch->tail] = codec;
    // 80 units are 10 ms at 8 kHz. In a fresh channel the place before the tail is 15 and holds 0,
    // so the first frame gets 80.
    ch->ts[ch->tail] = ch->ts[media_channel::ring_previous(ch->tail)] + 80;
    ch->tail = media_channel::ring_next(ch->tail);
}

void call_port::queue_dtmf_event(call_port& port, int source, int kind, uint32_t timestamp, const str& key_bytes,
                                 char event)
{
    int i = find_channel(port, source, kind);
    if (i < 0)
        return;
    media_channel& ch = port.channels[i];
    // Waiting audio is dropped, so the event needs no check for room and becomes the ring's one
    // entry.
    ch.empty_ring();
    str body = key_bytes;
    body.append(event);
    ch.payload[0] = body;
    ch.codec[0] = (uint32_t)codec_dtmf;
    ch.ts[0] = timestamp;
    ch.head = 0;
    ch.tail = 1;
}

void call_port::queue_listen_block(call_port& port, const str& block)
{
    // One more block would make write equal read and the ring look empty, so the newest block is
    // dropped.
    if (listen_count(port) >= media_ring_most)
        return;
    port.listen_ring[port.listen_write] = block;
    port.listen_write = media_channel::ring_next(port.listen_write);
}

str call_port::take_listen_block(call_port& port)
{
    if (port.listen_read == port.listen_write)
        return str();
    str block = port.listen_ring[port.listen_read];
    port.listen_ring[port.listen_read].clear();
    port.listen_read = media_channel::ring_next(port.listen_read);
    return block;
}

int call_port::listen_count(const call_port& port)
{
    // Read 14 and write 2 give -12, plus 16 places: 4 blocks.
    return media_channel::ring_count(port.listen_read, port.listen_write);
}
