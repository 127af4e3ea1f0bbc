// The call-progress tone detector on sounds made by sox and espeak-ng: the
// decision of a block, busy tones in a regular cadence, a tone that never
// stops, and sounds that must never hang a call up (dial tone, speech).
#include <gtest/gtest.h>

#include <string>

#include "media/tone_detector.h"
#include "tests/media/tone_sounds.h"
#include "tests/common/log_capture.h"

namespace tone_detector_test {

using namespace tone_sounds;

class tone_detector_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_builtin_tone_settings();
        ASSERT_FALSE(dir.path.empty());
        log_capture_start();
        set_log_category(2, true);
    }
    sound_dir dir;
};

// The sound fed 10 ms at a time: the decision of every 80-ms block decided
// while the flag was down, and the number of blocks fed when it rose (0:
// never).
struct followed {
    std::string decisions;
    int raised_at = 0;
};

followed follow_sound(tone_detector& detector, const str& samples)
{
    followed out;
    for (int b = 0; b < ten_ms_count(samples); b++) {
        bool was_raised = detector.detected;
        detector.detect(ten_ms(samples, b));
        if ((b + 1) % 8 == 0 && !was_raised)
            out.decisions += detector.last;
        if (detector.detected && !was_raised)
            out.raised_at = (b + 1) / 8;
    }
    return out;
}

bool constant_tone_logged()
{
    return log_capture_has("Tone: Constant tone detected");
}

// Quiet and full-scale sounds alike: the 64-bit sums keep a full-scale
// tone from wrapping into another decision.
const char* const levels[] = {"vol 0.3", "gain -n"};

TEST_F(tone_detector_test, a_block_is_decided_by_its_tones)
{
    struct {
        const char* sound;
        const char* after_level;
        char decision;
    } cases[] = {
        {"sin 350", "", '0'}, {"sin 400", "", '1'}, {"sin 425", "", '2'}, {"sin 440", "", '3'},
        {"sin 450", "", '4'}, {"sin 480", "", 'n'}, {"sin 620", "", 'n'}, {"sin 480 sin 620", "", 'd'},
        {"sin 350 sin 440", "", 'n'}, {"sin 400 sin 450", "", 'n'}, {"sin 425", "vol 0.001", 's'},
    };
    for (const char* level : levels)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sound) + " " + level + " " + c.after_level);
            str block = sox_samples(dir, std::string("synth 0.08 ") + c.sound + " " + level + " " + c.after_level);
            ASSERT_EQ(block.length(), 2 * tone_window_samples);
            tone_detector detector;
            detector.detect(block);
            EXPECT_EQ(detector.last, c.decision);
        }
}

// On/off cadences, twelve cycles each: a phase of 2 to 8 blocks is regular,
// and the flag rises at the tone that makes the regular changes outnumber
// the repeat limit.
TEST_F(tone_detector_test, a_regular_cadence_raises_the_flag)
{
    struct {
        const char* on;
        const char* off;
        int repeat_limit;
        int raised_at;      // blocks; 0: never
    } cases[] = {
        {"0.48", "0.48", 5, 6 * 12 + 1},    // busy tone: after six cycles
        {"0.48", "0.48", 8, 9 * 12 + 1},
        {"0.24", "0.24", 5, 6 * 6 + 1},
        {"0.64", "0.64", 5, 6 * 16 + 1},    // 8 blocks: still regular
        {"0.72", "0.72", 5, 0},             // 9 blocks: too long
        {"0.08", "0.48", 5, 0},             // a single block: too short
        {"0.48", "0.08", 5, 0},
    };
    for (const char* level : levels)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.on) + "/" + c.off + " limit " + std::to_string(c.repeat_limit) + " " +
                         level);
            str sound = sox_samples(dir, std::string("synth ") + c.on + " sin 425 " + level + " pad 0 " + c.off +
                                             " repeat 11");
            ASSERT_GT(sound.length(), 0);
            tone_detector detector;
            detector.repeat_limit = c.repeat_limit;
            followed f = follow_sound(detector, sound);
            EXPECT_EQ(f.raised_at, c.raised_at) << f.decisions;
            EXPECT_EQ(detector.detected, c.raised_at != 0);
            EXPECT_EQ(f.decisions[0], '2');
        }
    EXPECT_FALSE(constant_tone_logged());
}

TEST_F(tone_detector_test, a_steady_tone_raises_the_flag_after_38_blocks)
{
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        log_capture_start();
        tone_detector detector;
        followed f = follow_sound(detector, sox_samples(dir, std::string("synth 4 sin 425 ") + level));
        EXPECT_EQ(f.raised_at, 38);
        EXPECT_EQ(f.decisions, std::string(38, '2'));
        EXPECT_TRUE(constant_tone_logged());
    }
}

// Sounds a call carries while it is alive: they decide "s" or "n" or come
// and go irregularly, and never raise the flag.
TEST_F(tone_detector_test, dial_tone_silence_and_speech_never_raise_the_flag)
{
    ASSERT_EQ(shell(dir, "espeak-ng -w '" + dir.file("speech.wav") +
                             "' 'Hello, this is the front desk. The line is busy at the moment, "
                             "please hold on, we will be with you shortly. Thank you for calling.'"),
              0);
    str speech = sox_raw(dir, "'" + dir.file("speech.wav") + "'", "");
    ASSERT_GT(speech.length(), 2 * 8000 * 3);
    struct {
        const char* name;
        str sound;
        char every_block;   // 0: any mix of decisions
    } cases[] = {
        {"dial tone", sox_samples(dir, "synth 6 sin 350 sin 440 vol 0.3"), 'n'},
        {"dial tone, full scale", sox_samples(dir, "synth 6 sin 350 sin 440 gain -n"), 'n'},
        {"silence", sox_samples(dir, "trim 0 6"), 's'},
        {"speech", speech + speech + speech, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.sound.length(), 2 * 8000 * 5);
        tone_detector detector;
        followed f = follow_sound(detector, c.sound);
        EXPECT_EQ(f.raised_at, 0) << f.decisions;
        if (c.every_block)
            EXPECT_EQ(f.decisions, std::string(f.decisions.size(), c.every_block));
        else
            EXPECT_NE(f.decisions.find_first_not_of('s'), std::string::npos);
    }
    EXPECT_FALSE(constant_tone_logged());
}

TEST_F(tone_detector_test, a_raised_flag_ignores_input_until_reset)
{
    str tone = sox_samples(dir, "synth 4 sin 440 vol 0.3");
    tone_detector detector;
    detector.repeat_limit = 7;
    detector.power_threshold = 100;
    detector.detect(tone.substr(0, 2 * 38 * tone_window_samples + 100));
    ASSERT_TRUE(detector.detected);
    ASSERT_EQ(detector.buffered, 0);
    int run = detector.run;
    detector.detect(tone.substr(2 * 38 * tone_window_samples, 2 * 2 * tone_window_samples));
    EXPECT_TRUE(detector.detected);
    EXPECT_EQ(detector.buffered, 0);
    EXPECT_EQ(detector.run, run);

    detector.reset();
    EXPECT_FALSE(detector.detected);
    EXPECT_EQ(detector.last, 'n');
    EXPECT_EQ(detector.run, 0);
    EXPECT_EQ(detector.cadence, 0);
    EXPECT_EQ(detector.repeat_limit, 5);
    EXPECT_EQ(detector.power_threshold, 50);
    // Heard afresh: 37 blocks are not yet a constant tone.
    detector.detect(tone.substr(0, 2 * 37 * tone_window_samples));
    EXPECT_FALSE(detector.detected);
    EXPECT_EQ(detector.last, '3');
}

}  // namespace tone_detector_test
