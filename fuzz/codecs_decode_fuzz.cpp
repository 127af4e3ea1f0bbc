// libFuzzer target: every decoder of the transcoder, and the G.726 coder at
// every width, fed arbitrary bytes.
// Input: byte 0 picks the codec, byte 1 the packet length (0: one packet of
// everything) and bit 0 of byte 2 take_all; the rest is cut into packets and
// decoded one after another by one transcoder, as a port receives them.
// Each output must have exactly the length the codec's framing gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codecs/codec_table.h"
#include "codecs/g726.h"
#include "codecs/transcoder.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

int expected_length(int codec, int n, bool take_all, int kept_before)
{
    if (codec == codec_linear)
        return n;
    if (codec == codec_cn)
        return 0;
    if (codec == codec_g726)
        return 4 * n;
    if (codec == codec_g729)
        return n / 10 * 160;
    if (codec == codec_gsm) {
        int decoded = n == 0 ? kept_before : n % 33 == 0 ? n / 33 * 320 : n / 65 * 640;
        return take_all || decoded <= 160 ? decoded : 160;
    }
    return 2 * n;     // G.711, G.722, and every other number as mu-law
}

void drive_g726(const uint8_t* data, size_t size)
{
    for (int bits = 2; bits <= 5; bits++) {
        g726_state s;
        s.reset();
        s.set_width(bits);
        for (size_t i = 0; i < size; i++) {
            int16_t v = g726_decode(s, data[i]);
            check(v >= -32768 && v <= 32764 && v % 4 == 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool built = false;
    if (!built) {
        build_codec_table(str("0 8 3 18 2 9"));
        built = true;
    }
    if (size < 3 || size > 65536)
        return 0;
    const int codecs[] = {codec_ulaw, codec_alaw, codec_gsm,  codec_g726, codec_linear,
                          codec_g722, codec_g729, codec_cn,   codec_dtmf, 77};
    int codec = codecs[data[0] % (sizeof codecs / sizeof codecs[0])];
    int packet = data[1];
    bool take_all = data[2] & 1;
    const uint8_t* rest = data + 3;
    int left = (int)size - 3;

    transcoder t;
    while (left >= 0) {
        int n = packet == 0 || packet > left ? left : packet;
        str payload(rest, n);
        int kept = t.gsm_kept.length();
        str out;
        t.decode(out, codec, payload, take_all);
        check(out.length() == expected_length(codec, n, take_all, kept));
        rest += n;
        left -= n;
        if (n == 0)
            break;
    }
    drive_g726(data + 3, size - 3);
    return 0;
}
