// The transcoder: framing and buffering of each codec, the codec dispatch
// between every pair of codecs through linear samples, and the GSM and G.729A
// round trips in 20 ms packets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "audio_tools.h"
#include "codecs/codec_table.h"
#include "codecs/g711.h"
#include "codecs/g726.h"
#include "codecs/transcoder.h"

namespace {

// The tests feed PCM and coded payloads into transcoders and check output lengths, exact code
// words, leftover buffers and signal-to-noise ratios. Exact checks compare against the codec
// functions called directly, or against a second transcoder that starts fresh. A transcoder
// carries coder state and leftover samples from one call to the next, so the step tables share one
// object and their rows depend on order. The codec table has to be built before a test body runs,
// which the fixture takes care of.
class transcoder_test : public ::testing::Test {
protected:
    void SetUp() override { build_codec_table(str("0 8 3 18 2 9")); }
};

// A square wave of 40 samples per period (200 Hz at 8 kHz) plus a six-step ramp, as % binds after
// 50 * i: 0, 50, up to 250, then 0 again. Values stay within -8000 to 8250, so the cast cannot
// overflow. Every call starts at phase 0, so equal lengths give equal input, which the comparisons
// between two transcoders rely on.
str tone(int n)
{
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; i++)
        samples[i] = (int16_t)(8000 * ((i % 40) < 20 ? 1 : -1) + 50 * i % 300);
    return to_str(samples);
}

TEST_F(transcoder_test, gsm_encoder_keeps_what_does_not_fill_a_frame)
{
    transcoder t;
    // Two bytes wait per sample, and a frame takes 160 samples and gives 33 octets. For 500
    // samples, three frames use 480 and give 99 octets; the other 20 wait as 40 bytes. The last
    // 140 then complete a frame with those 20, so the rows cannot be reordered.
    struct {
        int samples;
        int octets;
        int waiting_bytes;
    } steps[] = {
        {100, 0, 200}, {60, 33, 0}, {500, 99, 40}, {0, 0, 40}, {140, 33, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.samples);
        str out;
        t.encode(out, codec_gsm, tone(s.samples));
        EXPECT_EQ(out.length(), s.octets);
        EXPECT_EQ(t.gsm_waiting.length(), s.waiting_bytes);
    }
    // Any codec but G.722 drops the waiting samples; G.722 leaves them.
    str out;
    // The table ends with nothing waiting, so these 10 samples alone account for the 20 bytes
    // expected below.
    t.encode(out, codec_gsm, tone(10));
    t.encode(out, codec_g722, tone(10));
    EXPECT_EQ(t.gsm_waiting.length(), 20);
    t.encode(out, codec_ulaw, tone(10));
    EXPECT_EQ(t.gsm_waiting.length(), 0);
}

TEST_F(transcoder_test, gsm_decoder_framing)
{
    transcoder coder;
    str frame, two_frames;
    coder.encode(frame, codec_gsm, tone(160));
    coder.encode(two_frames, codec_gsm, tone(320));
    ASSERT_EQ(frame.length(), 33);
    // Only lengths are checked, so the octets need not come from a real encoder; they are written
    // before use because the constructor gets no data to copy.
    str wav49(nullptr, 65);     // any 65 octets are a WAV49 block
    for (int i = 0; i < 65; i++)
        wav49.set_char(i, (char)(i * 37));

    struct {
        const char* what;
        str payload;
        // When true, the call returns all it decoded. When false, it returns at most 10 ms (80
        // samples, 160 bytes) and keeps the rest in gsm_kept for a later call, even one with an
        // empty payload.
        bool take_all;
        int out_bytes;
        int kept_bytes;
    } steps[] = {
        {"two plain frames", two_frames, true, 640, 0},
        {"one WAV49 block", wav49, true, 640, 0},
        {"one frame, 10 ms out", frame, false, 160, 160},
        {"34 octets: nothing, kept samples lost", str(nullptr, 34), false, 0, 0},
        {"one frame again", frame, false, 160, 160},
        {"empty: the other 10 ms", str::null, false, 160, 0},
        {"empty: nothing left", str::null, false, 0, 0},
        {"32 octets: nothing", str(nullptr, 32), true, 0, 0},
        {"66 + 33 octets: three frames", two_frames + frame, true, 960, 0},
        {"two WAV49 blocks and a bit", wav49 + wav49 + str("xy"), true, 1280, 0},
    };
    // One decoder serves all the steps, since what a step keeps is what the next one returns or
    // loses. A payload of a wrong length clears the kept samples, while an empty one fetches them.
    transcoder t;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        str out;
        t.decode(out, codec_gsm, s.payload, s.take_all);
        EXPECT_EQ(out.length(), s.out_bytes);
        EXPECT_EQ(t.gsm_kept.length(), s.kept_bytes);
    }
}

TEST_F(transcoder_test, g729_framing)
{
    // A frame is 80 samples or 10 octets. Unlike GSM, a remainder is not carried over: 250 samples
    // leave 10 behind, yet the 79 that follow give nothing, where 89 would have filled a frame.
    // Likewise 9 octets give nothing after the 2 spare ones of the 22.
    struct {
        int codec_direction;    // 0 encode samples, 1 decode octets
        int in;
        int out_bytes;
    } cases[] = {
        {0, 240, 30}, {0, 250, 30}, {0, 79, 0}, {0, 80, 10}, {1, 22, 320}, {1, 10, 160}, {1, 9, 0}, {1, 12, 160},
    };
    transcoder t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        str out;
        if (c.codec_direction == 0)
            t.encode(out, codec_g729, tone(c.in));
        else
            t.decode(out, codec_g729, str(nullptr, c.in), false);
        EXPECT_EQ(out.length(), c.out_bytes);
    }
}

TEST_F(transcoder_test, g726_packs_two_code_words_low_nibble_first)
{
    transcoder t;
    std::vector<int16_t> pair = {-3000, 2500};
    str out;
    t.encode(out, codec_g726, to_str(pair));
    ASSERT_EQ(out.length(), 1);
    // The coder adapts with each sample, so the reference has to start from reset at the same
    // width and take the samples in the same order.
    g726_state reference;
    reference.reset();
    reference.set_width(4);
    int first = g726_encode(reference, pair[0]);
    int second = g726_encode(reference, pair[1]);
    // With equal code words, both nibble orders would give the same octet and the next check would
    // prove nothing.
    EXPECT_NE(first, second);
    EXPECT_EQ(out.at(0), first | (second << 4));

    // 80 octets decode to 160 samples, low nibble first.
    str payload(nullptr, 80);
    // The multiplier is odd, so all 80 octets differ and both nibbles vary.
    for (int i = 0; i < 80; i++)
        payload.set_char(i, (char)(i * 29 + 3));
    transcoder d;
    str samples;
    d.decode(samples, codec_g726, payload, false);
    ASSERT_EQ(samples.length(), 320);
    g726_state decoder;
    decoder.reset();
    decoder.set_width(4);
    std::vector<int16_t> got = to_samples(samples);
    for (int i = 0; i < 80; i++) {
        EXPECT_EQ(got[2 * i], g726_decode(decoder, payload.at(i) & 15));
        EXPECT_EQ(got[2 * i + 1], g726_decode(decoder, payload.at(i) >> 4));
    }
}

TEST_F(transcoder_test, g711_and_the_simple_codecs)
{
    transcoder t;
    struct {
        const char* what;
        int codec;
        std::vector<int16_t> samples;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"mu-law", codec_ulaw, {1000, -1000, 0}, {0xCE, 0x4E, 0xFF}},
        {"A-law", codec_alaw, {0, -8, 32767}, {0xD5, 0x55, 0xAA}},
        {"telephone events code as mu-law", codec_dtmf, {1000}, {0xCE}},
        {"an unknown codec codes as mu-law", 77, {1000, 0}, {0xCE, 0xFF}},
        {"comfort noise codes to nothing", codec_cn, {1000, 0}, {}},
    };
    // Payloads are also decoded back: the event and unknown codes must fall back to mu-law in both
    // directions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        str out;
        t.encode(out, c.codec, to_str(c.samples));
        EXPECT_EQ(to_bytes(out), c.payload);
        str back;
        t.decode(back, c.codec, to_str(c.payload), false);
        std::vector<int16_t> expected;
        for (uint8_t code : c.payload)
            expected.push_back(c.codec == codec_alaw ? g711_alaw_decode(code) : g711_ulaw_decode(code));
        EXPECT_EQ(to_samples(back), expected);
    }
    str back;
    t.decode(back, codec_ulaw, str("\xCE"), false);
    // 1000 plus the bias 132 is 1132, in segment 3 with step 1, which inverted is 0xCE. Decoding
    // takes the middle of that step, 1120, and subtracts 132, hence 988 and not 1000.
    EXPECT_EQ(to_samples(back), std::vector<int16_t>{988});     // G.711's sign and reconstruction
    str linear = tone(33);
    str out;
    t.encode(out, codec_linear, linear);
    EXPECT_EQ(out, linear);
    t.decode(back, codec_linear, linear, false);
    EXPECT_EQ(back, linear);
    // The payload is not empty and back still holds the linear samples, so this shows that comfort
    // noise decodes to nothing and that old output is cleared.
    t.decode(back, codec_cn, linear, true);
    EXPECT_TRUE(back.empty());
}

TEST_F(transcoder_test, copy_is_a_fresh_transcoder)
{
    transcoder t;
    str out;
    t.encode(out, codec_gsm, tone(100));
    // This adapts the G.726 state of t over 200 samples; a copy that took it over would code the
    // next samples differently from a fresh coder.
    t.encode(out, codec_g726, tone(200));
    transcoder copy(t);
    EXPECT_TRUE(copy.gsm_waiting.empty());
    transcoder fresh;
    str a, b;
    copy.encode(a, codec_g726, tone(40));
    fresh.encode(b, codec_g726, tone(40));
    EXPECT_EQ(a, b);
    transcoder assigned;
    // The target gets G.722 history of its own, so the assignment must also discard what the left
    // side held.
    assigned.encode(out, codec_g722, tone(100));
    assigned = t;
    transcoder fresh2;
    assigned.encode(a, codec_g722, tone(40));
    fresh2.encode(b, codec_g722, tone(40));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(assigned.gsm_waiting.empty());
}

TEST_F(transcoder_test, reset_encoder_renews_gsm_and_g729_states)
{
    for (int codec : {codec_gsm, codec_g729}) {
        SCOPED_TRACE(codec);
        transcoder used, fresh;
        str a, b;
        // 800 samples are five whole GSM frames or ten G.729A frames, so only coder state is left
        // for the reset to clear.
        used.encode(a, codec, tone(800));
        used.reset_encoder(codec);
        used.encode(a, codec, tone(160));
        fresh.encode(b, codec, tone(160));
        EXPECT_EQ(a, b);
        used.encode(a, codec, tone(160));
        // Both now code the same 160 samples, but used is on its second packet since the reset and
        // fresh is on its first.
        fresh.reset_codecs();
        fresh.encode(b, codec, tone(160));
        EXPECT_NE(a, b);     // state carried: a renewed coder codes the frame differently
    }
}

// Most calls code neither GSM nor G.729A: their transcoders hold no coder
// state, however often the call resets them; a reset after use lets the
// state go, and the next use makes a fresh one.
TEST_F(transcoder_test, coder_states_are_made_on_first_use)
{
    transcoder t;
    str out, back;
    t.encode(out, codec_ulaw, tone(160));
    t.decode(back, codec_alaw, out, true);
    // A reset must not create the states it would otherwise renew.
    t.reset_codecs();
    EXPECT_EQ(t.gsm_encoder, nullptr);
    EXPECT_EQ(t.gsm_decoder, nullptr);
    EXPECT_EQ(t.g729_encoder, nullptr);
    EXPECT_EQ(t.g729_decoder, nullptr);
    for (int codec : {codec_gsm, codec_g729}) {
        SCOPED_TRACE(codec);
        transcoder used, fresh;
        str a, b, payload;
        used.encode(payload, codec, tone(800));
        used.decode(a, codec, payload, true);
        // This drops encoder and decoder alike; the comparisons with fresh below cover both
        // directions.
        used.reset_codecs();
        EXPECT_EQ(used.gsm_encoder, nullptr);
        EXPECT_EQ(used.g729_decoder, nullptr);
        fresh.encode(payload, codec, tone(160));
        used.encode(a, codec, tone(160));
        EXPECT_EQ(a, payload);
        used.decode(a, codec, payload, true);
        fresh.decode(b, codec, payload, true);
        EXPECT_EQ(a, b);
    }
}

// One packet of 20 ms at a time: coded by one transcoder, decoded by another.
std::vector<int16_t> round_trip(int codec, const std::vector<int16_t>& signal)
{
    // Both live across the whole signal because the coders predict from earlier frames. A tail
    // shorter than 160 samples is not sent.
    transcoder sender, receiver;
    std::vector<int16_t> out;
    for (size_t at = 0; at + 160 <= signal.size(); at += 160) {
        std::vector<int16_t> frame(signal.begin() + at, signal.begin() + at + 160);
        str payload, samples;
        sender.encode(payload, codec, to_str(frame));
        // Taking everything keeps the output aligned with the input; otherwise GSM would return
        // only half of each packet.
        receiver.decode(samples, codec, payload, true);
        std::vector<int16_t> got = to_samples(samples);
        out.insert(out.end(), got.begin(), got.end());
    }
    return out;
}

TEST_F(transcoder_test, gsm_and_g729_round_trip_in_20ms_packets)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 8000);
    ASSERT_FALSE(signal.empty());
    struct {
        const char* name;
        int codec;
        int octets_per_packet;
        double min_snr;
    } cases[] = {
        {"GSM", codec_gsm, 33, 8.0},
        {"G.729A", codec_g729, 20, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A transcoder of its own checks the packet size, as round_trip makes fresh ones for the
        // signal.
        transcoder t;
        str payload;
        t.encode(payload, c.codec, tone(160));
        EXPECT_EQ(payload.length(), c.octets_per_packet);
        std::vector<int16_t> decoded = round_trip(c.codec, signal);
        EXPECT_EQ(decoded.size(), signal.size() / 160 * 160);
        double snr = snr_db(signal, decoded, 80, 400);
        std::printf("%s round trip SNR %.1f dB\n", c.name, snr);
        EXPECT_GT(snr, c.min_snr);
    }
}

// Every pair: coded as from, converted to to through linear by two transcoders
// (the ports of the two legs), decoded as to; state carries across packets.
TEST_F(transcoder_test, converts_between_every_pair_of_codecs)
{
    scratch_dir dir;
    std::vector<int16_t> signal = sox_test_signal(dir, 8000);
    ASSERT_FALSE(signal.empty());
    // 16000 samples are exactly 100 packets, so no tail is lost and the output size can be
    // compared with the signal's.
    signal.resize(16000);       // the tones up to 1500 Hz
    struct {
        const char* name;
        int codec;
        double snr;     // alone on this signal, in dB (measured, rounded down)
    } codecs[] = {
        {"L16", codec_linear, 90}, {"PCMU", codec_ulaw, 35}, {"PCMA", codec_alaw, 35},
        {"G.726", codec_g726, 33}, {"G.722", codec_g722, 11}, {"GSM", codec_gsm, 11},
        {"G.729A", codec_g729, 8},
    };
    for (const auto& from : codecs) {
        for (const auto& to : codecs) {
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            // Made once per pair, outside the packet loop, so state carries over within a pair but
            // never into the next.
            transcoder sender, leg_in, leg_out, receiver;
            std::vector<int16_t> out;
            for (size_t at = 0; at + 160 <= signal.size(); at += 160) {
                std::vector<int16_t> frame(signal.begin() + at, signal.begin() + at + 160);
                str payload, converted, samples;
                sender.encode(payload, from.codec, to_str(frame));
                transcoder_convert(converted, leg_in, from.codec, payload, leg_out, to.codec);
                receiver.decode(samples, to.codec, converted, true);
                std::vector<int16_t> got = to_samples(samples);
                out.insert(out.end(), got.begin(), got.end());
            }
            ASSERT_EQ(out.size(), signal.size());
            // The delay range is twice that of the single round trip, because two codecs in a row
            // add their delays.
            double snr = snr_db(signal, out, 160, 400);
            // The two coding noises add; 3 dB of margin on top.
            double chain = -10 * std::log10(std::pow(10, -from.snr / 10) + std::pow(10, -to.snr / 10));
            EXPECT_GT(snr, chain - 3.0);
        }
    }
}

} // namespace
