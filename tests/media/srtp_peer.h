// Test-only: libsrtp2 as the independent peer of our SRTP and SRTCP, the
// three suites a port negotiates, and plain RTP and RTCP packets to protect.
#pragma once

#include <gtest/gtest.h>
#include <srtp2/srtp.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/srtp.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/str.h"
#include "tests/common/text.h"

namespace srtp_peer {

enum class suite { sha1_80, sha1_32, null_auth };

struct suite_case {
    const char* name;
    suite kind;
    int tag_bytes;          // of SRTP; SRTCP carries 10 with either SHA1 suite
};

inline const suite_case all_suites[] = {
    {"AES_CM_128_HMAC_SHA1_80", suite::sha1_80, 10},
    {"AES_CM_128_HMAC_SHA1_32", suite::sha1_32, 4},
    {"AES_CM_128_HMAC_SHA1_0", suite::null_auth, 0},
};

inline std::string suite_label(const testing::TestParamInfo<suite_case>& info)
{
    switch (info.param.kind) {
    case suite::sha1_80: return "sha1_80";
    case suite::sha1_32: return "sha1_32";
    case suite::null_auth: return "null_auth";
    }
    return "unknown";
}

inline std::string hex_of(const str& s)
{
    return text_of(to_hex(s, false));
}

inline str key_of(const char* hex)
{
    return from_hex(str(hex));
}

// The port's view: master key and salt from a 30-byte key, as the SDP code
// splits it.
// deferred: keyed as a port keys its send direction, the session keys left
// to the first packet.
inline void key_context(srtp_context& ctx, const str& key30, int tag_bytes, const str& ssrc, bool deferred = false)
{
    if (deferred)
        ctx.init_deferred(key30.left(16), key30.substr(16, 14), ssrc);
    else
        ctx.init(key30.left(16), key30.substr(16, 14), ssrc);
    ctx.tag_bytes = tag_bytes;
}

inline str ssrc_text(uint32_t ssrc)
{
    return str((u8)(ssrc >> 24), (u8)(ssrc >> 16), (u8)(ssrc >> 8), (u8)ssrc);
}

// Header: V=2, CC csrcs, X when extension_words > 0; then a payload whose
// bytes follow from seq, so that a decrypted packet shows where it came from.
inline str rtp_packet(uint16_t seq, uint32_t ssrc, int payload_bytes, int csrcs = 0, int extension_words = 0)
{
    str p;
    p.append((char)(0x80 | (extension_words > 0 ? 0x10 : 0) | csrcs));
    p.append((char)0);
    p.append(str((u8)(seq >> 8), (u8)seq));
    uint32_t ts = seq * 160u;
    p.append(ssrc_text(ts));
    p.append(ssrc_text(ssrc));
    for (int i = 0; i < csrcs; i++)
        p.append(ssrc_text(0x01020300u + (uint32_t)i));
    if (extension_words > 0) {
        p.append(str((u8)0xBE, (u8)0xDE, (u8)0, (u8)extension_words));
        for (int i = 0; i < extension_words; i++)
            p.append(ssrc_text(0xA0A0A0A0u + (uint32_t)i));
    }
    for (int i = 0; i < payload_bytes; i++)
        p.append((char)((seq * 7 + i) & 0xFF));
    return p;
}

// A sender report without reception blocks and an SDES chunk with a CNAME.
inline str rtcp_packet(uint32_t ssrc, int serial)
{
    str p;
    p.append(str((u8)0x80, (u8)200, (u8)0, (u8)6));
    p.append(ssrc_text(ssrc));
    p.append(ssrc_text(0xE5000000u + (uint32_t)serial));     // NTP seconds
    p.append(ssrc_text(0x12345678u));                         // NTP fraction
    p.append(ssrc_text(160u * (uint32_t)serial));             // RTP timestamp
    p.append(ssrc_text((uint32_t)serial));                    // packets
    p.append(ssrc_text(172u * (uint32_t)serial));             // octets
    p.append(str((u8)0x81, (u8)202, (u8)0, (u8)3));
    p.append(ssrc_text(ssrc));
    p.append(str((u8)1, (u8)5));
    p.append("pbx@h");
    p.append(str((u8)0, (u8)0, (u8)0));
    return p;
}

inline void srtp_library_init()
{
    static bool done = false;
    if (!done) {
        ASSERT_EQ(srtp_init(), srtp_err_status_ok);
        done = true;
    }
}

// One libsrtp2 session of one direction for every SSRC.
class lib_session {
public:
    // rtcp_encrypted false: SRTCP authenticated only (the E bit clear).
    lib_session(suite kind, const str& key30, bool outbound, bool rtcp_encrypted = true)
    {
        srtp_library_init();
        srtp_policy_t p;
        memset(&p, 0, sizeof p);
        switch (kind) {
        case suite::sha1_80:
            srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&p.rtp);
            srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&p.rtcp);
            break;
        case suite::sha1_32:
            srtp_crypto_policy_set_aes_cm_128_hmac_sha1_32(&p.rtp);
            srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&p.rtcp);
            break;
        case suite::null_auth:
            srtp_crypto_policy_set_aes_cm_128_null_auth(&p.rtp);
            srtp_crypto_policy_set_aes_cm_128_null_auth(&p.rtcp);
            break;
        }
        if (!rtcp_encrypted)
            srtp_crypto_policy_set_null_cipher_hmac_sha1_80(&p.rtcp);
        memcpy(key, key30.bytes(), 30);
        p.key = key;
        p.ssrc.type = outbound ? ssrc_any_outbound : ssrc_any_inbound;
        p.window_size = 1024;
        p.allow_repeat_tx = 1;
        created = srtp_create(&session, &p) == srtp_err_status_ok;
        EXPECT_TRUE(created);
    }
    ~lib_session()
    {
        if (created)
            srtp_dealloc(session);
    }
    lib_session(const lib_session&) = delete;
    lib_session& operator=(const lib_session&) = delete;

    srtp_err_status_t protect(str& packet) { return run(packet, srtp_protect); }
    // The rollover counter of the stream of ssrc, which a packet must have made.
    srtp_err_status_t set_roll_over(uint32_t ssrc, uint32_t roll_over)
    {
        return srtp_set_stream_roc(session, ssrc, roll_over);
    }
    srtp_err_status_t unprotect(str& packet) { return run(packet, srtp_unprotect); }
    srtp_err_status_t protect_rtcp(str& packet) { return run(packet, srtp_protect_rtcp); }
    srtp_err_status_t unprotect_rtcp(str& packet) { return run(packet, srtp_unprotect_rtcp); }

private:
    srtp_err_status_t run(str& packet, srtp_err_status_t (*op)(srtp_t, void*, int*))
    {
        std::vector<u8> buffer((size_t)packet.length() + SRTP_MAX_TRAILER_LEN + 4);
        memcpy(buffer.data(), packet.bytes(), (size_t)packet.length());
        int length = packet.length();
        srtp_err_status_t status = op(session, buffer.data(), &length);
        if (status == srtp_err_status_ok)
            packet = str(buffer.data(), length);
        return status;
    }

    srtp_t session = nullptr;
    bool created = false;
    u8 key[30];
};

// Both directions of one key under one suite: our send context (with the
// port's SSRC) and receive context, and libsrtp2's sender and receiver.
struct key_pair {
    str key = random_bytes(30);
    srtp_context tx, rx;
    lib_session their_tx, their_rx;
    key_pair(const suite_case& s, uint32_t port_ssrc, bool deferred = false)
        : their_tx(s.kind, key, true), their_rx(s.kind, key, false)
    {
        key_context(tx, key, s.tag_bytes, ssrc_text(port_ssrc), deferred);
        key_context(rx, key, s.tag_bytes, str((u8)0, 4), deferred);
    }
};

// The packets of seqs as libsrtp2 protects them, in that order, with the
// plain packets beside them.
inline void their_stream(lib_session& their_tx, const std::vector<uint16_t>& seqs, uint32_t ssrc,
                         std::vector<str>& out_plain, std::vector<str>& out_wire)
{
    for (uint16_t seq : seqs) {
        out_plain.push_back(rtp_packet(seq, ssrc, 160));
        out_wire.push_back(out_plain.back());
        ASSERT_EQ(their_tx.protect(out_wire.back()), srtp_err_status_ok);
    }
}

// Counts times on a counter from 0 with count (srtp_count_drop,
// srtp_count_replay); the counts after which the line "<before><count><after>"
// was logged (category 2, all levels on), in order.
inline std::vector<int> counts_logged(void (*count)(int32_t&), int times, const std::string& before,
                                      const std::string& after, int32_t& out_counter)
{
    log_up = true;
    set_log_level(9);
    set_log_limit(-1);
    set_log_category(2, true);
    out_counter = 0;
    std::vector<int> said;
    for (int i = 1; i <= times; i++) {
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        count(out_counter);
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            if (text_of(e.text) == before + std::to_string(i) + after)
                said.push_back(i);
        log_mutex.unlock();
    }
    return said;
}

} // namespace srtp_peer
