// The DTMF generator: the samples of its sine tables, how blocks of one key
// continue and another key starts afresh, what it gives for no key, and its
// sound checked from outside (an independent FFT) and by our own detector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "media/dtmf.h"
#include "tests/media/tone_sounds.h"
#include "tests/common/test_paths.h"

namespace dtmf_generator_test {

using namespace tone_sounds;

// Each key's two tones as tables of a whole number of cycles.
struct table {
    int length, cycles;
    int value(int i) const { return (int)(2000.0 * std::sin(2.0 * M_PI * cycles * i / length)); }
    double hz() const { return 8000.0 * cycles / length; }
};

const table t697{23, 2}, t770{52, 5}, t852{47, 5}, t941{17, 2};
const table t1209{53, 8}, t1336{6, 1}, t1477{65, 12};

struct key_tables {
    int key;
    char name;
    table low, high;
};

const key_tables keys[dtmf_key_count] = {
    {0, '0', t941, t1336}, {1, '1', t697, t1209}, {2, '2', t697, t1336}, {3, '3', t697, t1477},
    {4, '4', t770, t1209}, {5, '5', t770, t1336}, {6, '6', t770, t1477}, {7, '7', t852, t1209},
    {8, '8', t852, t1336}, {9, '9', t852, t1477}, {10, '*', t941, t1209}, {11, '#', t941, t1477},
};

int sample_at(const str& block, int i)
{
    return (int16_t)(block.at(2 * i) | block.at(2 * i + 1) << 8);
}

// Three blocks in a row continue both sines: sample j of block b is the sum
// of the tables at 80 b + j, wrapped at each table's length.
TEST(dtmf_generator, blocks_of_a_key_continue_both_tables)
{
    for (const key_tables& k : keys) {
        SCOPED_TRACE(k.name);
        dtmf_generator g;
        for (int b = 0; b < 3; b++) {
            str block = g.generate(k.key);
            ASSERT_EQ(block.length(), 160);
            for (int j = 0; j < dtmf_block_samples; j++) {
                int n = b * dtmf_block_samples + j;
                ASSERT_EQ(sample_at(block, j), k.low.value(n % k.low.length) + k.high.value(n % k.high.length))
                    << "block " << b << " sample " << j;
            }
        }
        EXPECT_EQ(g.low_position, 3 * dtmf_block_samples % k.low.length);
        EXPECT_EQ(g.high_position, 3 * dtmf_block_samples % k.high.length);
    }
}

TEST(dtmf_generator, another_key_starts_both_tables_again)
{
    dtmf_generator g, fresh;
    g.generate(5);
    str six = g.generate(6);
    EXPECT_EQ(sample_at(six, 0), 0);
    EXPECT_TRUE(six == fresh.generate(6));
    EXPECT_EQ(g.key, 6);
}

TEST(dtmf_generator, no_key_is_silence_and_changes_nothing)
{
    for (int key : {12, -1, 99}) {
        SCOPED_TRACE(key);
        dtmf_generator g;
        g.generate(5);
        str block = g.generate(key);
        ASSERT_EQ(block.length(), 160);
        for (int i = 0; i < 160; i++)
            ASSERT_EQ(block.at(i), 0);
        EXPECT_EQ(g.key, 5);
        EXPECT_EQ(g.low_position, 80 % 52);
        EXPECT_EQ(g.high_position, 80 % 6);
    }
}

TEST(dtmf_generator, every_key_starts_at_zero_and_stays_below_4000)
{
    for (const key_tables& k : keys) {
        SCOPED_TRACE(k.name);
        dtmf_generator g;
        int largest = 0;
        for (int b = 0; b < 100; b++) {
            str block = g.generate(k.key);
            if (b == 0) {
                EXPECT_EQ(sample_at(block, 0), 0);
            }
            for (int i = 0; i < dtmf_block_samples; i++)
                largest = std::max(largest, std::abs(sample_at(block, i)));
        }
        EXPECT_LT(largest, 4000);
        EXPECT_GT(largest, 3000);
    }
}

// 200 ms of every key: an independent FFT finds the two tones of the key
// and nothing else near them, and our detector hears the key.
TEST(dtmf_generator, sound_has_the_two_tones_of_the_key)
{
    use_builtin_tone_settings();
    sound_dir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string files;
    for (const key_tables& k : keys) {
        dtmf_generator g;
        str sound;
        for (int b = 0; b < 20; b++)
            sound += g.generate(k.key);
        std::string path = dir.file("key" + std::to_string(k.key) + ".raw");
        std::ofstream(path, std::ios::binary).write(sound.data(), sound.length());
        files += " '" + path + "'";

        // The generated level (2000 a tone) gives powers of about 45 to 50
        // with the built-in gain, right at the detector's silence limit of
        // 49; 6 dB more (as dtmf_gain 1024 would give) is heard clearly.
        SCOPED_TRACE(k.name);
        str louder = sound;
        char* p = louder.buffer();
        for (int i = 0; i + 1 < louder.length(); i += 2) {
            int doubled = 2 * (int16_t)((u8)p[i] | (u8)p[i + 1] << 8);
            p[i] = (char)(doubled & 0xff);
            p[i + 1] = (char)((doubled >> 8) & 0xff);
        }
        dtmf_detector detector;
        detector.detect(louder);
        EXPECT_EQ(std::string(detector.detected.data(), (size_t)detector.detected.length()),
                  std::string(1, k.name));
    }
    ASSERT_EQ(shell(dir, "(python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/media/dtmf_tone_peaks.py'" + files + " > '" +
                             dir.file("peaks.txt") + "')"),
              0);
    std::ifstream peaks(dir.file("peaks.txt"));
    for (const key_tables& k : keys) {
        SCOPED_TRACE(k.name);
        double low = 0, high = 0, third_db = 0;
        ASSERT_TRUE(peaks >> low >> high >> third_db);
        EXPECT_NEAR(low, k.low.hz(), 2.0);
        EXPECT_NEAR(high, k.high.hz(), 2.0);
        EXPECT_GT(third_db, 25.0);
        // Within the 1.5 % that receivers of keys accept.
        int nominal_low = 0, nominal_high = 0;
        dtmf_key_tones(k.key, nominal_low, nominal_high);
        EXPECT_NEAR(low, nominal_low, 0.015 * nominal_low);
        EXPECT_NEAR(high, nominal_high, 0.015 * nominal_high);
    }
}

}  // namespace dtmf_generator_test
