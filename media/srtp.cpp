// media/srtp.cpp -- SRTP and SRTCP contexts and the packet operations.
#include "media/srtp.h"

#include <cstring>

#include "media/rtp_header.h"
#include "runtime/log.h"

// Encrypts, authenticates and checks RTP and RTCP packets with SRTP, working on an srtp_context
// that holds the master key, session keys, rollover state and replay lists. Keying may only store
// the master key; the four packet functions (srtp_protect_rtp, srtp_unprotect_rtp, srtcp_protect,
// srtcp_unprotect) then derive the session keys on first use. Sending builds the counter block,
// encrypts in place and appends the tag. Receiving runs the other way: tag, replay check,
// decryption, and only then is the index recorded. The smaller context members do single steps and
// rely on the caller for their order.
static const int srtp_session_salt_bytes = 14;
static const int rtcp_plain_head = 8;       // header and sender SSRC stay in the clear
static const int srtcp_index_bytes = 4;
// Top bit of the SRTCP index word, set when the payload is encrypted; the other 31 bits are the
// index.
static const uint32_t srtcp_e_bit = 0x80000000u;

// Hashes the inner and outer pad blocks once per key. Each packet then starts from a copy of these
// two states instead of hashing the key again.
static void hmac_prepare(srtp_hmac_pads& h, const str& key)
{
    u8 block[64] = {0};
    int n = key.length() < 64 ? key.length() : 64;
    if (n > 0)
        memcpy(block, key.bytes(), (size_t)n);
    u8 pad[64];
    for (int i = 0; i < 64; i++)
        pad[i] = block[i] ^ 0x36;
    sha1_init(h.inner);
    sha1_update(h.inner, pad, 64);
    for (int i = 0; i < 64; i++)
        pad[i] = block[i] ^ 0x5c;
    sha1_init(h.outer);
    sha1_update(h.outer, pad, 64);
}

// Finishes an HMAC whose inner hash has taken the data.
static void hmac_finish(const srtp_hmac_pads& h, sha1_context& inner, u8 out[20])
{
    u8 inner_digest[20];
    sha1_final(inner, inner_digest);
    // Works on a copy, so the prepared outer state stays usable for the next packet; the caller's
    // inner hash is used up.
    sha1_context outer = h.outer;
    sha1_update(outer, inner_digest, 20);
    sha1_final(outer, out);
}

static void put_u32(u8* p, uint32_t v)
{
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}

static uint32_t get_u32(const u8* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// The RTP tag of a packet whose bytes the inner hash `body` has taken, under
// rollover counter roc.
static void rtp_mac(const srtp_hmac_pads& h, const sha1_context& body, uint32_t roc, u8 out[20])
{
    // The copy leaves body untouched, which lets find_roll_over try several counters on one hash
    // of the packet.
    sha1_context inner = body;
    u8 r[4];
    put_u32(r, roc);
    sha1_update(inner, r, 4);
    hmac_finish(h, inner, out);
}

// Compares every byte, so the time taken does not tell how much of a forged
// tag was right.
static bool same_tag(const u8* a, const u8* b, int n)
{
    u8 diff = 0;
    for (int i = 0; i < n; i++)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

// Session salt with the SSRC at bytes 4..7 and the index bytes XORed in by
// the caller; the block counter (bytes 14, 15) starts at 0.
static void counter_from_salt(aes_cm_context& ctx)
{
    memcpy(ctx.counter, ctx.derived_salt.bytes(), srtp_session_salt_bytes);
    ctx.counter[14] = ctx.counter[15] = 0;
}

static void xor_u32(u8* p, uint32_t v)
{
    p[0] ^= (u8)(v >> 24);
    p[1] ^= (u8)(v >> 16);
    p[2] ^= (u8)(v >> 8);
    p[3] ^= (u8)v;
}

static void xor_ssrc(aes_cm_context& ctx, const u8* ssrc)
{
    for (int i = 0; i < 4; i++)
        ctx.counter[4 + i] ^= ssrc[i];
}

// RFC 3711 4.1.1: salt XOR (SSRC << 64) XOR (index << 16), index = ROC || SEQ.
static void rtp_counter(aes_cm_context& ctx, const u8* ssrc, uint32_t roc, uint16_t seq)
{
    counter_from_salt(ctx);
    xor_ssrc(ctx, ssrc);
    xor_u32(ctx.counter + 8, roc);
    ctx.counter[12] ^= (u8)(seq >> 8);
    ctx.counter[13] ^= (u8)seq;
}

// The SRTCP block: the 31-bit index at bytes 10..13.
static void rtcp_counter(aes_cm_context& ctx, const u8* ssrc, uint32_t index)
{
    counter_from_salt(ctx);
    xor_ssrc(ctx, ssrc);
    // The E bit is masked off because srtcp_unprotect passes the whole index word. Index 5 thus
    // changes only byte 13.
    xor_u32(ctx.counter + 10, index & ~srtcp_e_bit);
}

// The four SSRC bytes for the counter block. A shorter string yields zeros, which leave the salt
// unchanged under XOR and avoid reading past its end.
static const u8* ssrc_bytes(const str& ssrc)
{
    static const u8 zero[4] = {0, 0, 0, 0};
    return ssrc.length() >= 4 ? ssrc.bytes() : zero;
}

// True when this index was not yet taken for the SSRC. Bit k of seen stands for highest - k: with
// highest 100, index 98 tests bit 2. An index a full window or more behind counts as seen, since
// nothing is remembered about it; an SSRC without an entry is fresh.
bool srtp_replay_lists::fresh(uint32_t ssrc, uint64_t index) const
{
    for (const srtp_replay_entry& e : entries) {
        if (!e.used || e.ssrc != ssrc)
            continue;
        if (index > e.highest)
            return true;
        uint64_t behind = e.highest - index;
        return behind < (uint64_t)srtp_replay_window && !(e.seen >> behind & 1);
    }
    return true;
}

// Records an index that fresh has just accepted. That order matters: a late index is then less
// than a window behind, which bounds the shift in the last branch.
void srtp_replay_lists::take(uint32_t ssrc, uint64_t index)
{
    srtp_replay_entry* e = nullptr;
    for (srtp_replay_entry& candidate : entries)
        if (candidate.used && candidate.ssrc == ssrc)
            e = &candidate;
    if (!e) {
        // A new SSRC takes the entries in turn; once all are used, the one set up longest ago
        // gives way and its history is lost.
        e = &entries[next];
        next = (next + 1) % srtp_replay_ssrcs;
        *e = srtp_replay_entry();
        e->used = true;
        e->ssrc = ssrc;
        e->highest = index;
        e->seen = 1;
        return;
    }
    if (index > e->highest) {
        uint64_t ahead = index - e->highest;
        // Moves the window up to the new highest. From highest 100 with seen 1, index 102 shifts
        // by 2 and gives binary 101: 102 and 100 taken, 101 still open. A jump of a window or more
        // leaves only the new bit, so the shift stays below the window.
        e->seen = ahead >= (uint64_t)srtp_replay_window ? 1 : (e->seen << ahead | 1);
        e->highest = index;
    } else {
        e->seen |= (uint64_t)1 << (e->highest - index);
    }
}

// Stores the master key and resets the rollover state, leaving the session keys to the first
// packet function that needs them. The comparison has to come before the assignments, or a changed
// key would go unnoticed.
void srtp_context::init_deferred(const str& key, const str& salt, const str& context_ssrc)
{
    // Another master key starts the replay lists afresh; the same one (a
    // re-offer, a new SSRC's context) keeps them.
    if (!(key == master_key) || !(salt == master_salt)) {
        rtp_replays = srtp_replay_lists();
        rtcp_replays = srtp_replay_lists();
    }
    master_key = key;
    master_salt = salt;
    ssrc = context_ssrc;
    roll_over = 0;
    highest_seq = 0;
    seq_seen = false;
    keyed = true;
    derive_pending = true;
}

// The session keys of the stored master key and salt.
static void derive_session_keys(srtp_context& ctx)
{
    // The RTP and RTCP halves get separate session keys from the same master key. Each
    // hmac_prepare must follow its derivation, because it reads the derived authentication key.
    aes_cm_init(ctx.rtp, ctx.master_key, ctx.master_salt);
    srtp_derive_keys(ctx.rtp, ctx.master_salt);
    hmac_prepare(ctx.rtp_auth, ctx.rtp.derived_auth_key);
    aes_cm_init(ctx.rtcp, ctx.master_key, ctx.master_salt);
    srtcp_derive_keys(ctx.rtcp, ctx.master_salt);
    hmac_prepare(ctx.rtcp_auth, ctx.rtcp.derived_auth_key);
    ctx.derive_pending = false;
}

static void derive_if_pending(srtp_context& ctx)
{
    if (ctx.derive_pending)
        derive_session_keys(ctx);
}

// Derives at once, for callers that use the context's single-step members: those do not look at
// derive_pending.
void srtp_context::init(const str& key, const str& salt, const str& context_ssrc)
{
    init_deferred(key, salt, context_ssrc);
    derive_session_keys(*this);
}

// Splits an SDES key into master key and the salt behind it. A string too short for both leaves
// the context as it was; bytes beyond them are ignored.
void srtp_key_send(srtp_context& tx, const str& sdes_key, const str& ssrc)
{
    if (sdes_key.length() < srtp_master_key_bytes + srtp_master_salt_bytes)
        return;
    tx.init_deferred(sdes_key.left(srtp_master_key_bytes),
                     sdes_key.substr(srtp_master_key_bytes, srtp_master_salt_bytes), ssrc);
}

void srtp_context::set_key(const str& key, const str& salt)
{
    init(key, salt, str((u8)0, 4));
}

// Prepares the counter for decrypt_rtp without the SSRC, which that call XORs in. It uses
// roll_over as it stands, so the right rollover counter must be set before.
void srtp_context::set_rtp_iv(uint16_t seq)
{
    static const u8 no_ssrc[4] = {0, 0, 0, 0};
    rtp_counter(rtp, no_ssrc, roll_over, seq);
}

// Tests a tag under a guessed rollover counter without changing the context, so a caller can try
// several. With tags switched off, only an empty tag passes.
bool srtp_context::check_rtp_tag(const str& tag, const str& authenticated, uint32_t guess) const
{
    if (tag.length() != tag_bytes)
        return false;
    if (tag_bytes == 0)
        return true;
    sha1_context body = rtp_auth.inner;
    sha1_update(body, authenticated.bytes(), (unsigned)authenticated.length());
    u8 mac[20];
    rtp_mac(rtp_auth, body, guess, mac);
    return same_tag(mac, tag.bytes(), tag_bytes);
}

// Needs set_rtp_iv before each packet, since the SSRC is XORed into whatever the counter holds.
bool srtp_context::decrypt_rtp(str& payload, const str& packet_ssrc)
{
    xor_ssrc(rtp, ssrc_bytes(packet_ssrc));
    return aes_cm_crypt(rtp, payload, payload.length());
}

// The index carries the rollover counter above the sequence number: 0x00012345 means counter 1,
// sequence 0x2345. roll_over is stored for the rtp_tag call that follows.
bool srtp_context::encrypt_rtp(str& payload, uint32_t index)
{
    uint32_t roc = index >> 16;
    rtp_counter(rtp, ssrc_bytes(ssrc), roc, (uint16_t)index);
    if (!aes_cm_crypt(rtp, payload, payload.length()))
        return false;
    roll_over = roc;
    return true;
}

// The tag covers the packet and roll_over, so it is computed after encryption has set that
// counter.
str srtp_context::rtp_tag(const str& packet) const
{
    if (tag_bytes <= 0)
        return str();
    sha1_context body = rtp_auth.inner;
    sha1_update(body, packet.bytes(), (unsigned)packet.length());
    u8 mac[20];
    rtp_mac(rtp_auth, body, roll_over, mac);
    return str(mac, tag_bytes);
}

// The SRTCP tag of the first length bytes of data.
static void rtcp_mac(const srtp_hmac_pads& h, const u8* data, int length, u8 out[20])
{
    sha1_context inner = h.inner;
    sha1_update(inner, data, (unsigned)length);
    hmac_finish(h, inner, out);
}

bool srtp_context::check_rtcp_tag(const str& packet) const
{
    int n = rtcp_tag_bytes();
    if (packet.length() < n)
        return false;
    if (n == 0)
        return true;
    int body = packet.length() - n;
    u8 mac[20];
    rtcp_mac(rtcp_auth, packet.bytes(), body, mac);
    if (same_tag(mac, packet.bytes() + body, n))
        return true;
    if (log_enabled(2, 8))
        log_message(2, 8, str::format("SRTP MAC mismatch: %h != %h", format_arg(str(mac, n)),
                                      format_arg(packet.substr(body))), str::null);
    return false;
}

// Signs everything in the packet so far; the index word must already be appended.
void srtp_context::rtcp_tag(str& packet) const
{
    int n = rtcp_tag_bytes();
    if (n == 0)
        return;
    u8 mac[20];
    rtcp_mac(rtcp_auth, packet.bytes(), packet.length(), mac);
    packet.append(mac, n);
}

// Ciphers data from its first byte, so the caller passes it without the head that stays in the
// clear.
bool srtp_context::decrypt_rtcp(str& data, uint32_t index, const str& packet_ssrc)
{
    rtcp_counter(rtcp, ssrc_bytes(packet_ssrc), index);
    return aes_cm_crypt(rtcp, data, data.length());
}

bool srtp_context::encrypt_rtcp(str& data, uint32_t index)
{
    rtcp_counter(rtcp, ssrc_bytes(ssrc), index);
    return aes_cm_crypt(rtcp, data, data.length());
}

// Encrypts behind the RTP header, in place, with the SSRC read from the packet itself and not from
// the context.
srtp_result srtp_protect_rtp(srtp_context& tx, str& packet, uint32_t index)
{
    derive_if_pending(tx);
    int header = rtp_header_length(packet.bytes(), packet.length());
    if (header < 0)
        return srtp_short;
    u8* p = (u8*)packet.buffer();
    uint32_t roc = index >> 16;
    rtp_counter(tx.rtp, p + 8, roc, (uint16_t)index);
    if (!aes_cm_crypt_bytes(tx.rtp, p + header, packet.length() - header))
        return srtp_keystream_end;
    // Has to precede rtp_tag, which hashes roll_over.
    tx.roll_over = roc;
    if (tx.tag_bytes > 0)
        packet.append(tx.rtp_tag(packet));
    return srtp_ok;
}

// RFC 3711 appendix A: the rollover counter of seq that lies nearest to the
// highest sequence number received.
static uint32_t estimate_roll_over(const srtp_context& rx, uint16_t seq)
{
    if (!rx.seq_seen)
        return rx.roll_over;
    // With highest 5 and counter 2, sequence 65530 lies 65525 ahead and is taken as a late packet
    // of counter 1.
    if (rx.highest_seq < 32768)
        return seq - rx.highest_seq > 32768 ? rx.roll_over - 1 : rx.roll_over;
    // With highest 65000 and counter 2, sequence 10 is below 32232, so the sequence has wrapped
    // and the counter is 3.
    return rx.highest_seq - 32768 > seq ? rx.roll_over + 1 : rx.roll_over;
}

// Only a newer packet moves the estimate on; a late one leaves it.
static void note_sequence(srtp_context& rx, uint32_t roc, uint16_t seq)
{
    if (!rx.seq_seen || roc == rx.roll_over + 1 || (roc == rx.roll_over && seq > rx.highest_seq)) {
        rx.roll_over = roc;
        rx.highest_seq = seq;
        rx.seq_seen = true;
    }
}

// The peer's counter moved on (+ 1 after a wrap), a late packet from before
// a wrap (- 1), a few wraps lost, or a restarted stream (0): the first guess
// under which the tag (after the first end bytes) matches.
static bool find_roll_over(const srtp_context& rx, const u8* p, int end, uint32_t& out_roc)
{
    // The packet is hashed once; each guess adds only its four counter bytes and the outer hash.
    sha1_context body = rx.rtp_auth.inner;
    sha1_update(body, p, (unsigned)end);
    const uint32_t stored = rx.roll_over;
    const uint32_t guesses[] = {stored, stored + 1, stored - 1, stored + 2, stored + 3, 0};
    int count = stored == 0 ? 5 : 6;    // the first guess already tried 0
    for (int i = 0; i < count; i++) {
        u8 mac[20];
        rtp_mac(rx.rtp_auth, body, guesses[i], mac);
        if (same_tag(mac, p + end, rx.tag_bytes)) {
            out_roc = guesses[i];
            return true;
        }
    }
    return false;
}

srtp_result srtp_unprotect_rtp(srtp_context& rx, str& packet, uint32_t& out_ext_seq)
{
    derive_if_pending(rx);
    int tag = rx.tag_bytes;
    int end = packet.length() - tag;
    int header = rtp_header_length(packet.bytes(), end);
    if (header < 0)
        return srtp_short;
    uint16_t seq = (uint16_t)(packet.at(2) << 8 | packet.at(3));
    // Without a tag nothing can confirm a guess, so the counter is estimated from the sequence
    // numbers.
    uint32_t roc = 0;
    if (tag == 0)
        roc = estimate_roll_over(rx, seq);
    else if (!find_roll_over(rx, packet.bytes(), end, roc))
        return srtp_wrong_mac;
    uint32_t packet_ssrc = get_u32(packet.bytes() + 8);
    uint64_t index = (uint64_t)roc << 16 | seq;
    // Comes after the tag check, so with tags on a forged packet cannot touch the replay list.
    if (!rx.rtp_replays.fresh(packet_ssrc, index))
        return srtp_replayed;
    u8* p = (u8*)packet.buffer();
    rtp_counter(rx.rtp, p + 8, roc, seq);
    if (!aes_cm_crypt_bytes(rx.rtp, p + header, end - header))
        return srtp_keystream_end;
    if (tag == 0) {
        note_sequence(rx, roc, seq);
    } else {
        // The confirmed counter becomes the first guess for the next packet. After a late packet
        // it may step back by one; the next one then matches at stored + 1.
        rx.roll_over = roc;
        packet = packet.left(end);
    }
    rx.rtp_replays.take(packet_ssrc, index);
    // Counter 1 and sequence 2 give 65538.
    out_ext_seq = roc * 65536u + seq;
    return srtp_ok;
}

// Logs only at 10, 100 and 1000 drops, so a steady stream of bad packets does not fill the log.
void srtp_count_drop(int32_t& drops)
{
    drops++;
    if ((drops == 10 || drops == 100 || drops == 1000) && log_enabled(2, 4))
        log_message(2, 4, str::format("Dropped %d SRTP packets with wrong MAC", format_arg(drops)), str::null);
}

void srtp_count_replay(int32_t& replays)
{
    replays++;
    if ((replays == 1 || replays == 10 || replays == 100 || replays == 1000) && log_enabled(2, 4))
        log_message(2, 4, str::format("Dropped %d replayed SRTP packets", format_arg(replays)), str::null);
}

// Result: 8 clear bytes, the encrypted rest, the index word, the tag. The caller keeps index
// between packets; it advances only on success, so a failed packet uses none up.
srtp_result srtcp_protect(srtp_context& tx, str& packet, uint32_t& index)
{
    derive_if_pending(tx);
    if (packet.length() < rtcp_plain_head)
        return srtp_short;
    u8* p = (u8*)packet.buffer();
    uint32_t i = index & ~srtcp_e_bit;
    rtcp_counter(tx.rtcp, p + 4, i);
    if (!aes_cm_crypt_bytes(tx.rtcp, p + rtcp_plain_head, packet.length() - rtcp_plain_head))
        return srtp_keystream_end;
    u8 word[4];
    // Index 5 goes out as 0x80000005. The word is appended before rtcp_tag so that the tag covers
    // it.
    put_u32(word, i | srtcp_e_bit);
    packet.append(word, 4);
    tx.rtcp_tag(packet);
    index++;
    return srtp_ok;
}

srtp_result srtcp_unprotect(srtp_context& rx, str& packet, const str& from)
{
    derive_if_pending(rx);
    // Length of the part between head and index word. A 50-byte packet with a 10-byte tag leaves
    // 28, which puts the index word at offset 36.
    int n = packet.length() - rx.rtcp_tag_bytes() - rtcp_plain_head - srtcp_index_bytes;
    if (n < 0)
        return srtp_short;
    if (!rx.check_rtcp_tag(packet)) {
        if (log_enabled(2, 7))
            log_message(2, 7, str::format("Discard SRTCP packet from %s with wrong MAC", format_arg(from)), str::null);
        return srtp_wrong_mac;
    }
    uint32_t word = get_u32(packet.bytes() + rtcp_plain_head + n);
    uint32_t sender_ssrc = get_u32(packet.bytes() + 4);
    uint32_t index = word & ~srtcp_e_bit;
    if (!rx.rtcp_replays.fresh(sender_ssrc, index))
        return srtp_replayed;
    // A clear E bit means the sender did not encrypt; such a packet still had to pass the tag and
    // replay checks.
    if (word & srtcp_e_bit) {
        u8* p = (u8*)packet.buffer();
        rtcp_counter(rx.rtcp, p + 4, word);
        if (!aes_cm_crypt_bytes(rx.rtcp, p + rtcp_plain_head, n))
            return srtp_keystream_end;
    }
    rx.rtcp_replays.take(sender_ssrc, index);
    packet = packet.left(rtcp_plain_head + n);
    return srtp_ok;
}
