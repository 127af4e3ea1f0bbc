// G.726 at 16, 24, 32 and 40 kbit/s: bit-exact with spandsp (an independent
// implementation checked against the ITU-T test sequences), interworking with
// ffmpeg both ways, and the edge cases of the coder's input and output.
#include <gtest/gtest.h>

#include <spandsp.h>

#include <cstring>

#include "audio_tools.h"
#include "codecs/g726.h"

namespace {

g726_state fresh_state(int bits)
{
    g726_state s;
    s.reset();
    s.set_width(bits);
    return s;
}

bool same_state(const g726_state& a, const g726_state& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<int> encode_all(int bits, const std::vector<int16_t>& signal)
{
    g726_state s = fresh_state(bits);
    std::vector<int> codes;
    for (int16_t sample : signal)
        codes.push_back(g726_encode(s, sample));
    return codes;
}

std::vector<int16_t> decode_all(int bits, const std::vector<int>& codes)
{
    g726_state s = fresh_state(bits);
    std::vector<int16_t> samples;
    for (int code : codes)
        samples.push_back(g726_decode(s, code));
    return samples;
}

// Code words packed first-in-lowest-bits (RFC 3551, ffmpeg's g726le).
std::vector<uint8_t> pack(const std::vector<int>& codes, int bits)
{
    std::vector<uint8_t> out;
    unsigned held = 0;
    int count = 0;
    for (int code : codes) {
        held |= (unsigned)code << count;
        for (count += bits; count >= 8; count -= 8) {
            out.push_back((uint8_t)held);
            held >>= 8;
        }
    }
    return out;
}

std::vector<int> unpack(const std::vector<uint8_t>& bytes, int bits)
{
    std::vector<int> codes;
    unsigned held = 0;
    int count = 0;
    for (uint8_t b : bytes) {
        held |= (unsigned)b << count;
        for (count += 8; count >= bits; count -= bits) {
            codes.push_back((int)(held & ((1u << bits) - 1)));
            held >>= bits;
        }
    }
    return codes;
}

TEST(g726, bit_exact_with_spandsp_at_every_width)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 8000);
    ASSERT_FALSE(signal.empty());
    // Full-scale square wave and silence too, for the limits and the idle channel.
    for (int i = 0; i < 4000; i++)
        signal.push_back((i / 20) % 2 ? 32767 : -32768);
    signal.insert(signal.end(), 2000, 0);
    int n = (int)signal.size();
    for (int bits = 2; bits <= 5; bits++) {
        SCOPED_TRACE(bits);
        std::vector<int> ours = encode_all(bits, signal);
        g726_state_t* peer = g726_init(nullptr, 8000 * bits, G726_ENCODING_LINEAR, G726_PACKING_NONE);
        std::vector<uint8_t> theirs(signal.size());
        ASSERT_EQ(g726_encode(peer, theirs.data(), signal.data(), n), n);
        g726_free(peer);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(ours[i], theirs[i]) << "sample " << i;

        std::vector<int16_t> decoded = decode_all(bits, ours);
        peer = g726_init(nullptr, 8000 * bits, G726_ENCODING_LINEAR, G726_PACKING_NONE);
        std::vector<int16_t> peer_decoded(signal.size());
        ASSERT_EQ(g726_decode(peer, peer_decoded.data(), theirs.data(), n), n);
        g726_free(peer);
        // spandsp wraps a reconstructed signal beyond 14 bits when it scales it
        // to 16; we limit it first. Below the limit the two must agree.
        for (int i = 0; i < n; i++) {
            if (decoded[i] != -32768 && decoded[i] != 32764) {
                ASSERT_EQ(decoded[i], peer_decoded[i]) << "sample " << i;
            }
        }
    }
}

// SNR of the sox signal through our encoder and ffmpeg's decoder, and through
// ffmpeg's encoder and our decoder. ffmpeg 5.1 is not bit-exact with G.726
// (measured: its 40 kbit/s coder leaks the zero coefficients by 2^-8 instead of
// 2^-9, and its 16 kbit/s decoder drifts from ours on its own stream), so 40
// kbit/s is checked by the spandsp test above and the thresholds at 16 kbit/s
// stay below what ffmpeg reaches with itself (about 22 dB).
TEST(g726, interworks_with_ffmpeg)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 8000);
    ASSERT_FALSE(signal.empty());
    ASSERT_TRUE(write_samples(dir.file("signal.raw"), signal));
    struct {
        int bits;
        double ours_to_ffmpeg;  // dB
        double ffmpeg_to_ours;
        double ours_to_ours;
    } cases[] = {
        {2, 18, 10, 18},
        {3, 22, 22, 23},
        {4, 27, 27, 28},
        {5, 0, 0, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        std::string bits = std::to_string(c.bits);
        std::vector<int> ours = encode_all(c.bits, signal);
        EXPECT_GT(snr_db(signal, decode_all(c.bits, ours), 0, 0), c.ours_to_ours);
        if (c.ours_to_ffmpeg <= 0)
            continue;
        ASSERT_TRUE(write_bytes(dir.file("ours.g726"), pack(ours, c.bits)));
        ASSERT_EQ(run_tool(dir, "ffmpeg -y -f g726le -code_size " + bits + " -sample_rate 8000 -i '" +
                                    dir.file("ours.g726") + "' -f s16le '" + dir.file("ffmpeg.raw") + "'"),
                  0);
        EXPECT_GT(snr_db(signal, read_samples(dir.file("ffmpeg.raw")), 0, 0), c.ours_to_ffmpeg);

        ASSERT_EQ(run_tool(dir, "ffmpeg -y -f s16le -ar 8000 -ac 1 -i '" + dir.file("signal.raw") +
                                    "' -acodec g726le -b:a " + std::to_string(8 * c.bits) +
                                    "k -f g726le '" + dir.file("theirs.g726") + "'"),
                  0);
        std::vector<int> theirs = unpack(read_bytes(dir.file("theirs.g726")), c.bits);
        ASSERT_GE(theirs.size(), signal.size());
        EXPECT_GT(snr_db(signal, decode_all(c.bits, theirs), 0, 0), c.ffmpeg_to_ours);
    }
}

// At reset the 32 kbit/s quantizer tells a difference of 1 from one of 2, so
// these pairs show the arithmetic shift (-5 >> 2 is -2, where division toward
// zero would give -1 like -4 does). A difference of 0 and one of 1 code alike.
TEST(g726, input_is_shifted_right_by_two)
{
    const int none = 1;
    struct {
        int16_t sample;
        int16_t same_as;        // enters the coder as the same 14-bit value
        int16_t differs_from;   // one 14-bit step apart, or none
    } cases[] = {
        {-1, -4, none}, {3, 0, none}, {-5, -8, -4}, {-6, -7, -2}, {11, 8, 7}, {32767, 32764, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        g726_state a = fresh_state(4), b = fresh_state(4), d = fresh_state(4);
        EXPECT_EQ(g726_encode(a, c.sample), g726_encode(b, c.same_as));
        EXPECT_TRUE(same_state(a, b));
        if (c.differs_from != none) {
            g726_encode(d, c.differs_from);
            EXPECT_FALSE(same_state(a, d));
        }
    }
}

TEST(g726, decoder_uses_only_the_bits_of_its_width)
{
    struct {
        int bits;
        int code;
        int masked;
    } cases[] = {
        {4, 0x1F, 0x0F}, {4, 0xF3, 0x03}, {2, 0x07, 0x03}, {3, 0x0D, 0x05}, {5, 0xE1, 0x01},
    };
    for (const auto& c : cases) {
        g726_state a = fresh_state(c.bits), b = fresh_state(c.bits);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(g726_decode(a, c.code), g726_decode(b, c.masked)) << c.bits << " " << c.code;
        EXPECT_TRUE(same_state(a, b));
    }
}

TEST(g726, decoded_samples_stay_within_14_bits_times_4)
{
    for (int bits = 2; bits <= 5; bits++) {
        int top = (1 << bits) - 1;
        // Runs of the largest positive code, then of the largest negative one,
        // then every code in turn: the extremes the reconstruction can reach.
        std::vector<int> codes;
        codes.insert(codes.end(), 3000, (1 << (bits - 1)) - 1);
        codes.insert(codes.end(), 3000, 1 << (bits - 1));
        for (int k = 0; k < 3000; k++)
            codes.push_back(k % (top + 1));
        int low = 0, high = 0;
        for (int16_t v : decode_all(bits, codes)) {
            ASSERT_GE(v, -32768);
            ASSERT_LE(v, 32764);
            ASSERT_EQ(v % 4, 0);
            low = std::min(low, (int)v);
            high = std::max(high, (int)v);
        }
        EXPECT_LT(low, -16000) << bits;     // the runs really drove the output far
        EXPECT_GT(high, 16000) << bits;
    }
}

} // namespace
