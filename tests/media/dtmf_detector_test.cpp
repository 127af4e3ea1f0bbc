// The in-band DTMF detector on sounds made by sox: which keys it hears, when
// it reports them, and what it makes of a fax tone, of impossible pairs and
// of keys too short to count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/dtmf.h"
#include "media/dtmf_goertzel.h"
#include "tests/common/text.h"
#include "tests/media/tone_sounds.h"
#include "tests/common/log_capture.h"

namespace dtmf_detector_test {

using namespace tone_sounds;

class dtmf_detector_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_builtin_tone_settings();
        ASSERT_FALSE(dir.path.empty());
    }
    sound_dir dir;
};

// What the detector reports while the sound is fed 10 ms at a time: each
// character with the milliseconds fed when it came out.
struct heard {
    std::string characters;
    std::vector<int> times_ms;
};

heard listen(dtmf_detector& detector, const str& samples)
{
    heard out;
    for (int block = 0; block < ten_ms_count(samples); block++) {
        detector.detect(ten_ms(samples, block));
        for (int i = 0; i < detector.detected.length(); i++) {
            out.characters += (char)detector.detected.at(i);
            out.times_ms.push_back(10 * (block + 1));
        }
        detector.detected.clear();
    }
    return out;
}

struct key_case {
    char key;
    int low, high;
};

const key_case all_keys[] = {
    {'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'A', 697, 1633},
    {'4', 770, 1209}, {'5', 770, 1336}, {'6', 770, 1477}, {'B', 770, 1633},
    {'7', 852, 1209}, {'8', 852, 1336}, {'9', 852, 1477}, {'C', 852, 1633},
    {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}, {'D', 941, 1633},
};

// Quiet and full-scale keys alike: the 64-bit sums keep a full-scale tone
// from wrapping into another decision.
const char* const levels[] = {"vol 0.3", "gain -n"};

TEST_F(dtmf_detector_test, every_key_is_reported_once_40_ms_in)
{
    for (const char* level : levels)
        for (const key_case& k : all_keys) {
            SCOPED_TRACE(std::string(1, k.key) + " " + level);
            str samples = sox_samples(dir, "synth 0.1 sin " + std::to_string(k.low) + " sin " +
                                               std::to_string(k.high) + " " + level);
            ASSERT_EQ(samples.length(), 1600);
            dtmf_detector detector;
            heard h = listen(detector, samples);
            EXPECT_EQ(h.characters, std::string(1, k.key));
            EXPECT_EQ(h.times_ms, std::vector<int>{40});
            EXPECT_EQ(detector.stable_key(), k.key);
        }
}

TEST_F(dtmf_detector_test, fax_calling_tone_is_F)
{
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        dtmf_detector detector;
        heard h = listen(detector, sox_samples(dir, std::string("synth 0.2 sin 1100 ") + level));
        EXPECT_EQ(h.characters, "F");
    }
}

// Two tones of the low group make no key: the block is unclear, reported as
// "?" after the silence before it.
TEST_F(dtmf_detector_test, two_low_tones_are_unclear)
{
    str pair = sox_samples(dir, "synth 0.1 sin 697 sin 941 pad 0.1 0");
    ASSERT_EQ(pair.length(), 3200);
    dtmf_detector detector;
    heard h = listen(detector, pair);
    EXPECT_EQ(h.characters, " ?");
    EXPECT_EQ(h.times_ms, (std::vector<int>{40, 140}));
    EXPECT_EQ(detector.stable_key(), '?');

    int block[dtmf_window_samples];
    for (int i = 0; i < dtmf_window_samples; i++)
        block[i] = 2 * (int16_t)(pair.at(2000 + 2 * i) | pair.at(2001 + 2 * i) << 8);
    EXPECT_EQ(detector.decide(block), '?');
}

// A key lasting one block between silences is never reported; two blocks
// are (the contrast shows the sound itself is heard).
TEST_F(dtmf_detector_test, one_block_of_a_key_is_not_reported)
{
    struct {
        const char* seconds;
        const char* expected;
    } cases[] = {
        {"0.02", "  "},
        {"0.04", " 5 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        str samples = sox_samples(dir, std::string("synth ") + c.seconds +
                                           " sin 770 sin 1336 vol 0.3 pad 0.1 0.1");
        dtmf_detector detector;
        EXPECT_EQ(listen(detector, samples).characters, c.expected);
    }
}

// Packets of any size are cut into the same 20-ms blocks.
TEST_F(dtmf_detector_test, packet_sizes_do_not_change_what_is_heard)
{
    str samples = sox_samples(dir, "synth 0.1 sin 852 sin 1477 vol 0.3 pad 0.06 0.06") +
                  sox_samples(dir, "synth 0.1 sin 941 sin 1209 vol 0.3 pad 0 0.1");
    ASSERT_EQ(samples.length(), 2 * 8 * 420);
    dtmf_detector whole;
    whole.detect(samples);
    ASSERT_EQ(text_of(whole.detected), " 9 * ");
    for (int packet : {1, 7, 33, 80, 161, 1000}) {
        SCOPED_TRACE(packet);
        dtmf_detector cut;
        for (int at = 0; at < samples.length(); at += 2 * packet)
            cut.detect(samples.substr(at, 2 * packet));
        EXPECT_EQ(text_of(cut.detected), text_of(whole.detected));
    }
}

TEST_F(dtmf_detector_test, reset_forgets_the_held_key_and_the_partial_block)
{
    str samples = sox_samples(dir, "synth 0.07 sin 697 sin 1336 vol 0.3");
    dtmf_detector detector;
    detector.detect(samples);
    ASSERT_EQ(text_of(detector.detected), "2");
    ASSERT_EQ(detector.stable_key(), '2');
    ASSERT_EQ(detector.buffered, 560 - 3 * dtmf_window_samples);
    detector.reset();
    EXPECT_EQ(detector.stable_key(), '?');
    EXPECT_EQ(detector.buffered, 0);
    EXPECT_TRUE(detector.detected.empty());
    // The key must now be heard again from its start.
    detector.detect(samples.substr(0, 2 * dtmf_window_samples));
    EXPECT_TRUE(detector.detected.empty());
    detector.detect(samples.substr(2 * dtmf_window_samples, 2 * dtmf_window_samples));
    EXPECT_EQ(text_of(detector.detected), "2");
}

// At log level 9 every clear block logs its nine powers; unclear ones do not.
TEST_F(dtmf_detector_test, clear_blocks_log_their_powers)
{
    log_capture_start();
    set_log_category(2, true);
    dtmf_detector detector;
    detector.detect(sox_samples(dir, "synth 0.02 sin 770 sin 1336 vol 0.3"));
    detector.detect(sox_samples(dir, "synth 0.02 sin 697 sin 941 vol 0.3"));
    std::vector<std::string> lines;
    for (const std::string& line : log_capture_lines())
        if (line.rfind("DTMF: Power:", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    // The powers of the key's block, read back from a detector that heard it alone.
    dtmf_detector again;
    again.detect(sox_samples(dir, "synth 0.02 sin 770 sin 1336 vol 0.3"));
    std::string expected = "DTMF: Power:";
    for (int64_t p : again.powers)
        expected += " " + std::to_string(p);
    EXPECT_EQ(lines[0], expected);
    EXPECT_GT(again.powers[1], 49);
    EXPECT_GT(again.powers[6], 49);
}

// The integer powers follow the exact Goertzel energy of the block, at low
// and at full scale, over the blocks of both detectors (20 and 80 ms), for
// tones on and off each measured frequency; all frequencies at once give
// the same powers as each alone.
TEST_F(dtmf_detector_test, powers_follow_the_exact_goertzel_energy)
{
    const int bins[goertzel_most_frequencies] = {350, 425, 480, 620, 697, 941, 1100, 1336, 1633};
    int coefficients[goertzel_most_frequencies];
    for (int f = 0; f < goertzel_most_frequencies; f++)
        coefficients[f] = (int)std::lround(2 * std::cos(2 * M_PI * bins[f] / 8000.0) * 32768);
    struct {
        int tone_hz;
        int amplitude;      // after the gain
        int samples;
    } cases[] = {
        {941, 2000, 160}, {941, 65534, 160}, {1633, 65534, 160}, {697, 400, 160}, {1100, 65534, 160},
        {425, 32767, 640}, {350, 32767, 640}, {620, 3000, 640}, {480, 65534, 640},
    };
    for (const auto& c : cases) {
        std::vector<int> block((size_t)c.samples);
        for (int i = 0; i < c.samples; i++)
            block[(size_t)i] = (int)(c.amplitude * std::sin(2 * M_PI * c.tone_hz * i / 8000.0));
        int64_t together[goertzel_most_frequencies];
        int64_t most = goertzel_powers(block.data(), c.samples, coefficients, goertzel_most_frequencies, together);
        int64_t largest = 0;
        for (int f = 0; f < goertzel_most_frequencies; f++) {
            SCOPED_TRACE(std::to_string(c.tone_hz) + " Hz at " + std::to_string(c.amplitude) + " over " +
                         std::to_string(c.samples) + ", bin " + std::to_string(bins[f]));
            double k = coefficients[f] / 32768.0, q1 = 0, q2 = 0;
            for (int x : block) {
                double q0 = k * q1 + x - q2;
                q2 = q1;
                q1 = q0;
            }
            double exact = (q1 * q1 + q2 * q2 - k * q1 * q2) / (65536.0 * 32768.0);
            int64_t alone = goertzel_power(block.data(), c.samples, coefficients[f]);
            EXPECT_NEAR((double)alone, exact, 0.02 * exact + 40);
            EXPECT_EQ(together[f], alone);
            largest = std::max(largest, alone);
        }
        EXPECT_EQ(most, largest);
    }
}

}  // namespace dtmf_detector_test
