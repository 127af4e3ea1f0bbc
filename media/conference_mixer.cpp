// media/conference_mixer.cpp -- the conference mixers (see the header).
#include "media/conference_mixer.h"

#include <cstdint>
#include <cstring>

#include "codecs/codec_table.h"
#include "media/call_port.h"
#include "runtime/log.h"

// Mixes the audio of conferences, one mixer per conference number. confmix_port_audio cuts a
// port's samples into blocks, which pass a level gate and wait in the member's ring. A timer on
// the RTP queue mixes two blocks a run and hands the members the sum without their own voice.
// confmix_set_conference moves ports between mixers; it creates a mixer for its first member and
// erases it after the last.
std::map<int, confmix> confmixs;

static const int confmix_block_samples = confmix_block_bytes / 2;

int confmix_count()
{
    return (int)confmixs.size();
}

static bool confmix_slot_ok(int port)
{
    return port >= 0 && port < call_port_slots;
}

// The block must hold a full confmix_block_bytes; the callers check its length first.
static void confmix_load(const str& block, int16_t* out)
{
    memcpy(out, block.data(), confmix_block_bytes);
}

// Reads little-endian 16-bit samples and looks at the positive side alone: 100 and -3000 give 100.
// An empty block gives 0, and an odd last byte is ignored.
int block_peak(const str& block)
{
    const u8* p = block.bytes();
    int peak = 0;
    for (int i = 0; i + 1 < block.length(); i += 2) {
        int v = (int16_t)(p[i] | p[i + 1] << 8);
        if (v > peak)
            peak = v;
    }
    return peak;
}

bool confmix_gate(confmix_member& m, const str& block)
{
    int p = block_peak(block);
    int& s = m.speech_level;
    int& t = m.threshold;
    // The level rises fast and falls slowly: from 0 a peak of 800 lifts it to 100, while from 800
    // a silent block lowers it just to 793.
    s = s >= p ? (127 * s + p) / 128 : (7 * s + p) / 8;
    if (s >= t) {
        // Speech far above the threshold pulls it up a little, from 1000 to 1003 for instance.
        if (s > 4 * t)
            t = 256 * t / 255;
        return true;
    }
    int h = m.heard_level;
    // Refuses a block that is weak against what the port hears, as echo would be. With a heard
    // level of 4000, a speech level of 1200 under the threshold and a peak of 1500, the block is
    // dropped; a peak of 2500 gets through.
    if (h / 2 >= p && s <= h / 2 && h > 1023) {
        // The lowest value this step can reach is 1024.
        if (t >= 1025)
            t = 2047 * t / 2048;
        return false;
    }
    return true;
}

void confmix::add_member(int port)
{
    if (!confmix_slot_ok(port))
        return;
    // Must be read before the insertion below, or the timer would never start.
    bool first = members.empty();
    members[port] = confmix_member();
    // Joining again must not take the port's second channel as well.
    if (call_port::find_channel(call_ports[port], port, channel_conference) < 0)
        call_port::open_channel(call_ports[port], port, channel_conference);
    if (first)
        start(rtimestamp::now());
}

void confmix::remove_member(int port)
{
    if (!confmix_slot_ok(port))
        return;
    call_port::close_channel(call_ports[port], port, channel_conference);
    members.erase(port);
    // Only the timer stops here; confmix_set_conference erases the empty mixer.
    if (members.empty())
        stop();
}

void confmix::member_audio(int port, const str& block)
{
    auto it = members.find(port);
    if (it == members.end() || block.empty())
        return;
    confmix_member& m = it->second;
    // The gate runs even when the queue is full, so the levels keep following the speaker. Blocks
    // of another length skip it, and mix_block later leaves them out of the sum.
    bool accept = block.length() != confmix_block_bytes || confmix_gate(m, block);
    // A full queue drops the new block and keeps the older ones.
    if (!accept || m.queued() >= confmix_most_queued)
        return;
    m.ring[m.write_index] = block;
    m.write_index = (m.write_index + 1) % confmix_ring_blocks;
}

void confmix::reset_member(int port)
{
    auto it = members.find(port);
    if (it == members.end())
        return;
    confmix_member& m = it->second;
    // Equal indexes empty the queue. The threshold is kept, so the gate need not adapt again.
    m.read_index = m.write_index = 0;
    m.speech_level = m.heard_level = 0;
}

// For the list "a b c" with nothing playing, a is opened and "b c" waits; while a file plays, the
// whole list joins the waiting ones.
void confmix::add_announcement(const str& files)
{
    str list = files.trim(' ');
    if (list.empty())
        return;
    if (announcement.is_set()) {
        if (!pending.empty())
            pending.append(' ');
        pending.append(list);
        return;
    }
    announcement.open(list.field(0, ' '), false);
    pending = list.fields_from(1, ' ').trim(' ');
}

void confmix::start(const rtimestamp& now)
{
    // schedule moves this on before arming, so the first run comes two ticks after the start.
    next_tick = now;
    schedule(now);
}

void confmix::stop()
{
    timer.cancel();
}

void confmix::schedule(const rtimestamp& now)
{
    if (next_tick.is_zero()) {
        next_tick = now;
        next_tick += rtimestamp::ticks10;
    } else {
        next_tick += rtimestamp::ticks10;
        next_tick += rtimestamp::ticks10;
    }
    // A late tick is not made up for: the grid starts again from now.
    if (next_tick < now)
        next_tick = now;
    timer.set_at(&rtp_thread_queue, next_tick, callback(&confmix::next_sample, id));
}

void confmix::next_sample(int conference_id)
{
    // The callback carries the number and not a pointer, since the mixer may be gone when it runs.
    auto it = confmixs.find(conference_id);
    if (it == confmixs.end())
        return;
    // Two blocks for the two ticks that schedule moves on.
    it->second.mix_block();
    it->second.mix_block();
    it->second.schedule(rtimestamp::now());
}

// The next announcement block added into sums; at the end of a file the next
// pending one is opened and this block gets nothing.
static void confmix_add_announcement(confmix& mix, int32_t* sums)
{
    if (!mix.announcement.is_set())
        return;
    str block = mix.announcement.read(confmix_block_bytes);
    if (block.length() == confmix_block_bytes) {
        int16_t v[confmix_block_samples];
        confmix_load(block, v);
        for (int i = 0; i < confmix_block_samples; i++)
            sums[i] += v[i];
        return;
    }
    mix.announcement.release();
    if (mix.pending.empty())
        return;
    mix.announcement.open(mix.pending.field(0, ' '), false);
    mix.pending = mix.pending.fields_from(1, ' ');
}

static int16_t confmix_clip(int32_t v)
{
    return (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

void confmix::mix_block()
{
    // The sum of 512 ports and an announcement stays near 2^24, so 32 bits cannot overflow.
    int32_t sums[confmix_block_samples] = {};
    int16_t v[confmix_block_samples];
    // This pass must finish before any output is made, as the sums need all members. A member
    // without a waiting block keeps an empty current one and adds nothing.
    for (auto& [port, m] : members) {
        m.current.clear();
        if (m.queued() == 0)
            continue;
        m.current = m.ring[m.read_index];
        m.ring[m.read_index].clear();
        m.read_index = (m.read_index + 1) % confmix_ring_blocks;
        if (m.current.length() != confmix_block_bytes)
            continue;
        confmix_load(m.current, v);
        for (int i = 0; i < confmix_block_samples; i++)
            sums[i] += v[i];
    }
    confmix_add_announcement(*this, sums);
    for (auto& [port, m] : members) {
        if (!confmix_slot_ok(port))
            continue;
        bool own = m.current.length() == confmix_block_bytes;
        if (own)
            confmix_load(m.current, v);
        str out(nullptr, confmix_block_bytes);
        int16_t heard[confmix_block_samples];
        // With samples of 1000, 2000 and 3000 the first member hears 5000. Clipping comes after
        // the subtraction, so a member's own loud voice does not distort the others for it.
        for (int i = 0; i < confmix_block_samples; i++)
            heard[i] = confmix_clip(own ? sums[i] - v[i] : sums[i]);
        memcpy(out.buffer(), heard, confmix_block_bytes);
        int p = block_peak(out);
        int& h = m.heard_level;
        // Rises by a quarter of the difference and falls by a 64th, so a peak of 4000 lifts it
        // from 0 to 1000. confmix_gate compares the member's next blocks with it.
        h = h >= p ? (63 * h + p) / 64 : (3 * h + p) / 4;
        call_port::append_frame(call_ports[port], port, channel_conference, (uint32_t)codec_linear, out);
    }
}

void confmix_set_conference(int slot, int id)
{
    if (!confmix_slot_ok(slot))
        return;
    call_port& port = call_ports[slot];
    // Setting the same conference again returns here, so the member's queue and levels are kept.
    if (id == port.conference)
        return;
    auto old = confmixs.find(port.conference);
    if (port.conference != 0 && old != confmixs.end()) {
        old->second.remove_member(slot);
        // Removing the last member has cancelled the timer, so the mixer can be erased.
        if (old->second.members.empty())
            confmixs.erase(old);
    }
    port.conference = id;
    if (id == 0)
        return;
    // An existing mixer is used as it is; a new one is made just for a number not in the map.
    confmixs.try_emplace(id, id).first->second.add_member(slot);
}

void confmix_port_audio(int slot, const str& samples)
{
    if (!confmix_slot_ok(slot))
        return;
    const call_port& port = call_ports[slot];
    if (port.conference == 0 || port.muted)
        return;
    auto it = confmixs.find(port.conference);
    // In a muted conference moderators are still heard, but a port muted itself was turned away
    // above.
    if (it == confmixs.end() || (it->second.muted && !port.moderator))
        return;
    // Samples after the last full block are dropped, not kept for the next call: two and a half
    // blocks give two.
    for (int at = 0; at + confmix_block_bytes <= samples.length(); at += confmix_block_bytes)
        it->second.member_audio(slot, samples.substr(at, confmix_block_bytes));
}
