// G.722 at 64 kbit/s: the 16 kHz coder bit-exact with spandsp (an independent
// implementation checked against the ITU-T test sequences), interworking with
// ffmpeg both ways at 16 kHz and through our 8 kHz wrapper, and the edge cases
// of the wrapper.
#include <gtest/gtest.h>

#include <spandsp.h>

#include <cstdio>
#include <cstring>

#include "audio_tools.h"
#include "codecs/g722.h"

namespace {

// Our coder takes samples halved (one bit of headroom), as spandsp and ffmpeg
// scale their 16-bit samples.
std::vector<uint8_t> encode_16k(const std::vector<int16_t>& signal)
{
    g722::encoder e;
    e.reset();
    std::vector<uint8_t> octets;
    for (size_t i = 0; i + 1 < signal.size(); i += 2)
        octets.push_back((uint8_t)e.encode(signal[i] / 2, signal[i + 1] / 2));
    return octets;
}

std::vector<int16_t> decode_16k(const std::vector<uint8_t>& octets)
{
    g722::decoder d;
    d.reset();
    std::vector<int16_t> samples;
    for (uint8_t c : octets) {
        int first, second;
        d.decode_pair(c & 63, c >> 6, first, second);
        samples.push_back((int16_t)std::clamp(first * 2, -32768, 32767));
        samples.push_back((int16_t)std::clamp(second * 2, -32768, 32767));
    }
    return samples;
}

std::vector<uint8_t> encode_8k(const std::vector<int16_t>& signal)
{
    g722_codec codec;
    codec.reset();
    std::vector<uint8_t> octets(signal.size());
    g722_encode_8k(codec, (int)signal.size(), signal.data(), octets.data());
    return octets;
}

std::vector<int16_t> decode_8k(const std::vector<uint8_t>& octets)
{
    g722_codec codec;
    codec.reset();
    std::vector<int16_t> samples(octets.size());
    g722_decode_8k(codec, (int)octets.size(), samples.data(), octets.data());
    return samples;
}

TEST(g722, coder_is_bit_exact_with_spandsp)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 16000);
    ASSERT_FALSE(signal.empty());
    int overload_start = (int)signal.size() / 2;    // octet where the square wave starts
    for (int i = 0; i < 4000; i++)
        signal.push_back((i / 7) % 2 ? 32767 : -32768);
    signal.insert(signal.end(), 2000, 0);
    // spandsp shifts 16-bit samples right by one inside its filter; with even
    // samples both coders see the same input.
    for (int16_t& s : signal)
        s = (int16_t)(s & ~1);
    int n = (int)signal.size();

    std::vector<uint8_t> ours = encode_16k(signal);
    g722_encode_state_t* encoder = g722_encode_init(nullptr, 64000, 0);
    std::vector<uint8_t> theirs(signal.size());
    ASSERT_EQ(g722_encode(encoder, theirs.data(), signal.data(), n), n / 2);
    g722_encode_free(encoder);
    for (int i = 0; i < n / 2; i++)
        ASSERT_EQ(ours[i], theirs[i]) << "octet " << i;

    g722::decoder d;
    d.reset();
    g722_decode_state_t* decoder = g722_decode_init(nullptr, 64000, 0);
    std::vector<int16_t> peer(signal.size() + 2);
    ASSERT_EQ(g722_decode(decoder, peer.data(), ours.data(), n / 2), n);
    g722_decode_free(decoder);
    // The decoders agree up to the full-scale square wave; under that overload
    // spandsp's output differs from ours (we limit the reconstructed band
    // signals to 15 bits as the LIMIT blocks of the standard do).
    for (int i = 0; i < overload_start; i++) {
        int first, second;
        d.decode_pair(ours[i] & 63, ours[i] >> 6, first, second);
        // spandsp gives the filter sums shifted by 11 and limited to 16 bits.
        if (peer[2 * i] > -32768 && peer[2 * i] < 32767) {
            ASSERT_EQ(first, peer[2 * i] >> 1) << "octet " << i;
        }
        if (peer[2 * i + 1] > -32768 && peer[2 * i + 1] < 32767) {
            ASSERT_EQ(second, peer[2 * i + 1] >> 1) << "octet " << i;
        }
    }
}

// The G.722 filters delay the signal; the SNR is taken at the best delay.
const int max_delay = 64;
const int settle = 160;

TEST(g722, interworks_with_ffmpeg_at_16khz)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 16000);
    ASSERT_FALSE(signal.empty());
    ASSERT_TRUE(write_samples(dir.file("signal.raw"), signal));

    ASSERT_TRUE(write_bytes(dir.file("ours.g722"), encode_16k(signal)));
    ASSERT_EQ(run_tool(dir, "ffmpeg -y -f g722 -i '" + dir.file("ours.g722") + "' -f s16le '" +
                                dir.file("ffmpeg.raw") + "'"),
              0);
    double ours_to_ffmpeg = snr_db(signal, read_samples(dir.file("ffmpeg.raw")), max_delay, settle);

    ASSERT_EQ(run_tool(dir, "ffmpeg -y -f s16le -ar 16000 -ac 1 -i '" + dir.file("signal.raw") +
                                "' -acodec g722 -f g722 '" + dir.file("theirs.g722") + "'"),
              0);
    double ffmpeg_to_ours = snr_db(signal, decode_16k(read_bytes(dir.file("theirs.g722"))), max_delay, settle);
    std::printf("G.722 16 kHz SNR: ours to ffmpeg %.1f dB, ffmpeg to ours %.1f dB\n", ours_to_ffmpeg, ffmpeg_to_ours);
    EXPECT_GT(ours_to_ffmpeg, 25.0);
    EXPECT_GT(ffmpeg_to_ours, 25.0);
}

// Through the wrapper the system uses: 8 kHz samples in, one octet per sample.
// ffmpeg decodes our octets at 16 kHz (compared with sox's 16 kHz version of
// the signal) and codes sox's 16 kHz version for our 8 kHz decoder.
TEST(g722, interworks_with_ffmpeg_through_the_8khz_wrapper)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 8000);
    ASSERT_FALSE(signal.empty());
    ASSERT_TRUE(write_samples(dir.file("signal.raw"), signal));
    ASSERT_EQ(run_tool(dir, "sox -D -t raw -e signed-integer -b 16 -r 8000 -c 1 '" + dir.file("signal.raw") +
                                "' -t raw -r 16000 '" + dir.file("signal16.raw") + "'"),
              0);
    std::vector<int16_t> signal16 = read_samples(dir.file("signal16.raw"));

    ASSERT_TRUE(write_bytes(dir.file("ours.g722"), encode_8k(signal)));
    ASSERT_EQ(run_tool(dir, "ffmpeg -y -f g722 -i '" + dir.file("ours.g722") + "' -f s16le '" +
                                dir.file("ffmpeg.raw") + "'"),
              0);
    double ours_to_ffmpeg = snr_db(signal16, read_samples(dir.file("ffmpeg.raw")), max_delay, settle);

    ASSERT_EQ(run_tool(dir, "ffmpeg -y -f s16le -ar 16000 -ac 1 -i '" + dir.file("signal16.raw") +
                                "' -acodec g722 -f g722 '" + dir.file("theirs.g722") + "'"),
              0);
    double ffmpeg_to_ours = snr_db(signal, decode_8k(read_bytes(dir.file("theirs.g722"))), max_delay, settle);
    double ours_to_ours = snr_db(signal, decode_8k(encode_8k(signal)), max_delay, settle);
    std::printf("G.722 8 kHz SNR: ours to ffmpeg %.1f dB, ffmpeg to ours %.1f dB, ours to ours %.1f dB\n",
                ours_to_ffmpeg, ffmpeg_to_ours, ours_to_ours);
    // The wrapper's linear interpolation and averaging, not the coder, bound
    // these (about 12 to 16 dB, lowest on the 2400 Hz tone and the sweep); ffmpeg's
    // stream must decode with us about as well as our own does.
    EXPECT_GT(ours_to_ffmpeg, 9.0);
    EXPECT_GT(ffmpeg_to_ours, 9.0);
    EXPECT_GT(ours_to_ours, 9.0);
    EXPECT_GT(ffmpeg_to_ours, ours_to_ours - 3.0);
}

bool same_encoder(const g722::encoder& a, const g722::encoder& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(g722, wrapper_pairs_and_scaling)
{
    struct {
        int16_t sample;
        int xin1, xin2;         // the pair the encoder must get after a reset
    } cases[] = {
        {400, 100, 200},        // paired with half of itself: last is 0
        {-3, 0, -1},            // halved toward zero
        {-1, 0, 0},
        {-5, -1, -2},
        {32767, 8191, 16383},
        {-32768, -8192, -16384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        g722_codec codec;
        codec.reset();
        uint8_t octet;
        g722_encode_8k(codec, 1, &c.sample, &octet);
        g722::encoder expected;
        expected.reset();
        EXPECT_EQ(octet, expected.encode(c.xin1, c.xin2));
        EXPECT_TRUE(same_encoder(codec.enc, expected));
        EXPECT_EQ(codec.last, c.xin2);
    }
    // The second sample is paired with the midpoint from the first.
    g722_codec codec;
    codec.reset();
    int16_t two[2] = {400, 1000};
    uint8_t octets[2];
    g722_encode_8k(codec, 2, two, octets);
    g722::encoder expected;
    expected.reset();
    expected.encode(100, 200);
    EXPECT_EQ(octets[1], expected.encode(350, 500));
}

TEST(g722, wrapper_gives_one_octet_per_sample_and_back)
{
    for (int n : {0, 1, 7, 160, 161}) {
        std::vector<int16_t> samples(n, 1234);
        std::vector<uint8_t> octets = encode_8k(samples);
        EXPECT_EQ(octets.size(), (size_t)n);
        EXPECT_EQ(decode_8k(octets).size(), (size_t)n);
    }
}

TEST(g722, octet_splits_into_high_and_low_codes)
{
    for (int c : {0x00, 0x3F, 0x40, 0x80, 0xC0, 0xFF, 0x9A, 0x65}) {
        SCOPED_TRACE(c);
        g722_codec codec;
        codec.reset();
        g722::decoder expected;
        expected.reset();
        // Two rounds so the second runs on adapted state.
        for (int round = 0; round < 2; round++) {
            uint8_t octet = (uint8_t)c;
            int16_t sample;
            g722_decode_8k(codec, 1, &sample, &octet);
            EXPECT_EQ(sample, std::clamp(expected.decode(c & 63, c >> 6) * 2, -32768, 32767));
        }
    }
}

} // namespace
