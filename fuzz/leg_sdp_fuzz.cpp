// libFuzzer target: a peer's description, parsed from arbitrary bytes, taken
// by a call port and answered. Input: byte 0 picks whether keys are accepted
// and the port's offer and answer state; the rest is the description. The
// answer lists only payload types 0 to 127, each with its rtpmap line, and
// the peer mapping holds only codecs that exist.
#include <cstddef>
#include <cstdint>

#include "codecs/codec_table.h"
#include "fuzz/fuzz_check.h"
#include "media/codec_negotiation.h"
#include "media/leg_sdp.h"

namespace {

call_port& fuzz_port()
{
    static bool ready = false;
    if (!ready) {
        build_codec_table(str("0 8 9 18 2 3"));
        ready = true;
    }
    call_port& cp = call_ports[0];
    cp.index = 0;
    cp.codec_preference = local_codec_maping.preference;
    cp.rx_key.clear();
    cp.tx_key = str("0123456789abcdef0123456789abcd");
    cp.crypto_suite = str("AES_CM_128_HMAC_SHA1_32");
    cp.ptime_text.clear();
    cp.t38.active = false;
    cp.invite_done = false;
    cp.local_sdp.reset();
    m_line audio;
    audio.media = m_line::m_audio;
    audio.profile = m_line::m_rtp_avp;
    audio.port = str("4000");
    cp.local_sdp.media.push_back(audio);
    return cp;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    call_port& cp = fuzz_port();
    cp.oa_state = data[0] & 3;
    sdp offer{str(data + 1, (int)size - 1)};
    call_port_process_sdp(cp, offer, (data[0] & 4) != 0);
    update_codecs(cp);
    call_port_build_local_media(cp);
    call_port_update_crypto_line(cp);
    for (auto& entry : cp.codec_map.payload_to_codec_map) {
        fuzz_check(entry.first >= 0 && entry.first <= 127);
        fuzz_check(!get_codec_name(entry.second).empty());
    }
    const m_line& answer = cp.local_sdp.media.at(0);
    for (const str& f : answer.formats) {
        fuzz_check(f.is_number() && f.to_int() <= 127);
        fuzz_check(!answer.rtpmap(f.to_int()).empty());
    }
    cp.local_sdp.print(true);
    call_port_map_local_payloads(cp);
    return 0;
}
