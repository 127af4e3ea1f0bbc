// media/srtp.h -- SRTP and SRTCP (RFC 3711) of one direction of a call port:
// AES-128 counter mode, HMAC-SHA1 tags of 4, 10 or 0 bytes, session keys
// derived once per master key (key derivation rate 0), no MKI, and a replay
// list of 64 packets for each of the last few SSRCs (RFC 3711 3.3.2).
// Owns:    nothing global; each call port embeds two contexts (receive, send).
// Lock:    srv_run_mutex, held by every user of a call port.
// Runs on: the RTP thread (media, RTCP) and the SIP worker (SDP re-keying).
//
// The received rollover counter is found by trying a fixed list of guesses
// against the tag, so a wrap of the peer's sequence number and a late packet
// from before it are recognised. A genuine packet received once is not taken
// again: its index is in the replay list of its SSRC, or older than the list.
// Key material (master key and salt, session keys) never goes to a log line;
// only tags are shown, and only at the detail level.
#pragma once

#include <cstdint>

#include "runtime/str.h"
#include "security/aes_cm.h"
#include "security/sha1.h"

// A port's SDES key (the inline key of an a=crypto line): the master key,
// then the master salt.
const int srtp_master_key_bytes = 16;
const int srtp_master_salt_bytes = 14;

// HMAC-SHA1 with the key's inner and outer pad blocks already hashed: a tag
// costs the packet's blocks and two finishing blocks.
struct srtp_hmac_pads {
    sha1_context inner;
    sha1_context outer;
};

// Results of the packet operations below.
enum srtp_result {
    srtp_ok = 0,
    srtp_short = -1,            // too short for a header, the index word or the tag
    srtp_wrong_mac = -2,        // the tag matched under no rollover guess
    srtp_keystream_end = -3,    // the run would pass the 16-bit block counter
    srtp_replayed = -4,         // genuine, but taken before or older than the replay list
};

// The replay list of one SSRC (RFC 3711 3.3.2): the highest index taken
// (rollover counter x 65536 + sequence for SRTP, the 31-bit index for SRTCP)
// and which of the srtp_replay_window indexes up to it were taken (bit i:
// highest - i).
const int srtp_replay_window = 64;
struct srtp_replay_entry {
    uint32_t ssrc = 0;
    bool used = false;
    uint64_t highest = 0;
    uint64_t seen = 0;
};
// The lists of the last srtp_replay_ssrcs SSRCs of one direction; a new SSRC
// takes the oldest list's place.
const int srtp_replay_ssrcs = 4;
struct srtp_replay_lists {
    srtp_replay_entry entries[srtp_replay_ssrcs];
    int next = 0;
    // False when index of the SSRC was taken already or is older than its list.
    bool fresh(uint32_t ssrc, uint64_t index) const;
    // Notes a genuine packet's index.
    void take(uint32_t ssrc, uint64_t index);
};

// The keys and counters of one direction.
struct srtp_context {
    str master_key;             // 16 bytes; secret: never logged
    str master_salt;            // 14 bytes; secret: never logged
    // The send context holds the port's SSRC; the receive context four zero
    // bytes (received packets bring their own).
    str ssrc;
    // SRTP tag bytes: 4, 10 or 0 by the suite, the same in both contexts of a
    // port. SRTCP tags are 10 bytes for both authenticated suites (RFC 4568
    // 6.2.2: the _32 suite shortens only the SRTP tag), none for the _0 suite.
    int tag_bytes = 4;
    uint32_t roll_over = 0;
    // Without a tag nothing tells the rollover counter; it follows the highest
    // sequence number received (RFC 3711 3.3.1), else a null-authentication
    // stream would decrypt to noise after its first wrap.
    uint16_t highest_seq = 0;
    bool seq_seen = false;
    bool keyed = false;
    // Keyed by init_deferred: the session keys below are not derived yet.
    bool derive_pending = false;
    aes_cm_context rtp;         // SRTP session keys (labels 0, 1, 2)
    aes_cm_context rtcp;        // SRTCP session keys (labels 3, 4, 5)
    srtp_hmac_pads rtp_auth;
    srtp_hmac_pads rtcp_auth;
    // Of received packets; kept while the master key stays the same, so that
    // a re-offer of the key or a new SSRC does not take old packets again.
    srtp_replay_lists rtp_replays;
    srtp_replay_lists rtcp_replays;

    // Stores the SSRC, sets the rollover counter to 0 and derives the SRTP and
    // SRTCP session keys. tag_bytes is left as it is.
    void init(const str& key, const str& salt, const str& context_ssrc);
    // As init, but the session keys are derived by the first packet operation
    // below (srtp_protect_rtp ... srtcp_unprotect) that uses the context: a
    // call port keys its send direction for every leg, and a peer that takes
    // no SDES key never has a packet protected with it. The members that
    // work on session keys directly want init.
    void init_deferred(const str& key, const str& salt, const str& context_ssrc);
    // init with an SSRC of four zero bytes: right for a receive context, and
    // for a send context used only through srtp_protect_rtp and
    // srtcp_protect, which take the SSRC from the packet. encrypt_rtp and
    // encrypt_rtcp use the context's own: key a send context for them with
    // init and the port's ssrc.
    void set_key(const str& key, const str& salt);
    void reset() { *this = srtp_context(); }
    int rtcp_tag_bytes() const { return tag_bytes > 0 ? 10 : 0; }

    // The RTP counter block from the session salt, the rollover counter and
    // the sequence number; the SSRC bytes are left to decrypt_rtp.
    void set_rtp_iv(uint16_t seq);
    // True when tag equals the first tag_bytes bytes of HMAC-SHA1 over the
    // authenticated part followed by guess (4 bytes, most significant first).
    bool check_rtp_tag(const str& tag, const str& authenticated, uint32_t guess) const;
    // Runs the key stream over payload with the packet's SSRC (4 bytes) put
    // into the block that set_rtp_iv wrote. False: the key stream would pass
    // its block counter; payload is unchanged.
    bool decrypt_rtp(str& payload, const str& packet_ssrc);
    // Rollover counter = index >> 16; the counter block from the low 16 bits
    // and the context's own SSRC.
    bool encrypt_rtp(str& payload, uint32_t index);
    // The first tag_bytes bytes of HMAC-SHA1 over the packet and the rollover
    // counter; empty when tag_bytes is 0.
    str rtp_tag(const str& packet) const;

    // True when the last rtcp_tag_bytes bytes equal the tag of the rest; a
    // mismatch logs both tags (category 2, level 8).
    bool check_rtcp_tag(const str& packet) const;
    // Appends the tag of the packet as it stands (header through index word).
    void rtcp_tag(str& packet) const;
    bool decrypt_rtcp(str& data, uint32_t index, const str& packet_ssrc);
    bool encrypt_rtcp(str& data, uint32_t index);
};

// Keys a port's send context from its SDES key (srtp_master_key_bytes of
// key, then the salt) with init_deferred: most peers take no SDES key, and the
// session keys wait for a first packet. A shorter key leaves tx as it is.
void srtp_key_send(srtp_context& tx, const str& sdes_key, const str& ssrc);

// Protects a plain RTP packet in place: the payload after the header (CSRCs
// and extension included) is encrypted under index (the low 16 bits are the
// header's sequence number) and the SSRC of the header, and the tag appended.
// On failure the packet is unchanged.
srtp_result srtp_protect_rtp(srtp_context& tx, str& packet, uint32_t index);

// Checks and decrypts a received SRTP packet in place: the tag first, under
// the guesses stored + 0, + 1, - 1, + 2, + 3 and 0; a match becomes the
// context's rollover counter. Without a tag the counter is estimated from
// the highest sequence number received. On srtp_ok the packet is the plain RTP packet
// without its tag and out_ext_seq is rollover counter x 65536 + sequence
// number. A genuine packet whose index was taken before, or lies below the
// replay list of its SSRC, gives srtp_replayed. On failure the packet and
// the rollover counter are unchanged.
srtp_result srtp_unprotect_rtp(srtp_context& rx, str& packet, uint32_t& out_ext_seq);

// Counts a packet dropped for its tag in drops and logs the count when it
// reaches 10, 100 or 1000.
void srtp_count_drop(int32_t& drops);
// The same for a replayed SRTP or SRTCP packet.
void srtp_count_replay(int32_t& replays);

// Protects an RTCP compound packet in place: everything after the first 8
// bytes is encrypted under index (the port's srtcp_index, which then grows by
// one) and the sender SSRC, the word index | 0x80000000 and the tag follow.
srtp_result srtcp_protect(srtp_context& tx, str& packet, uint32_t& index);

// Checks and, with the E bit set, decrypts a received SRTCP packet in place;
// on srtp_ok it is the compound packet without index word and tag. A wrong
// tag is logged with from (the source address and port); an index taken
// before gives srtp_replayed.
srtp_result srtcp_unprotect(srtp_context& rx, str& packet, const str& from);
