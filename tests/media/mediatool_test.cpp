// mediatool from outside: the built program run on WAV files that sox makes,
// its standard output and exit status compared with what a person expects
// to read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/media/tone_sounds.h"
#include "tests/common/test_paths.h"

namespace mediatool_test {

using namespace tone_sounds;

struct run_result {
    int status = -1;
    std::string output;
};

run_result mediatool(const sound_dir& dir, const std::string& arguments)
{
    run_result r;
    std::string out = dir.file("out.txt");
    r.status = shell(dir, "('" + std::string(PBX_BIN_DIR) + "/mediatool' " + arguments + " > '" + out + "')");
    FILE* f = std::fopen(out.c_str(), "r");
    if (f) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            r.output.append(buffer, n);
        std::fclose(f);
    }
    return r;
}

// In the file "1" starts at 100 ms, the gap at 200, "#" at 300 and the last silence at 500. Each
// is printed 40 ms after it starts, and so is the opening silence.
TEST(mediatool, dtmf_detect_prints_keys_and_silences_with_their_times)
{
    sound_dir dir;
    // Silence, "1" for 100 ms, silence, "#" for 200 ms, silence.
    std::string keys = sox_wav(dir, "keys.wav",
                               "synth 0.1 sin 697 sin 1209 vol 0.3 pad 0.1 0.1 : "
                               "synth 0.2 sin 941 sin 1477 vol 0.3 pad 0 0.1");
    ASSERT_FALSE(keys.empty());
    run_result r = mediatool(dir, "dtmf-detect '" + keys + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output,
              "40 ms: silence\n"
              "140 ms: 1\n"
              "240 ms: silence\n"
              "340 ms: #\n"
              "540 ms: silence\n");
}

TEST(mediatool, tone_detect_prints_when_the_hangup_tone_is_heard)
{
    sound_dir dir;
    std::string steady = sox_wav(dir, "steady.wav", "synth 4 sin 425 gain -3");
    // "repeat 9" plays the 960 ms cycle ten times in all, so the seventh tone starts at 6 * 960 =
    // 5760 ms and the expected line comes 80 ms into it.
    std::string busy = sox_wav(dir, "busy.wav", "synth 0.48 sin 425 vol 0.3 pad 0 0.48 repeat 9");
    // Six seconds is well past the 3040 ms at which the steady tone is reported, so the empty
    // output below shows that a lasting pair of frequencies does not count as a hang-up tone.
    std::string dial = sox_wav(dir, "dial.wav", "synth 6 sin 350 sin 440 vol 0.3");
    ASSERT_FALSE(steady.empty() || busy.empty() || dial.empty());

    run_result r = mediatool(dir, "tone-detect '" + steady + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output,
              "3040 ms: log: Tone: Constant tone detected\n"
              "3040 ms: hang-up tone\n");
    // The seventh tone of a 480/480 ms busy cadence starts at 5760 ms.
    r = mediatool(dir, "tone-detect '" + busy + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "5840 ms: hang-up tone\n");
    r = mediatool(dir, "tone-detect '" + dial + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
}

TEST(mediatool, refuses_files_it_cannot_read_as_8_khz_mono_pcm)
{
    sound_dir dir;
    std::string stereo = dir.file("stereo.wav");
    std::string wide = dir.file("wide.wav");
    std::string floats = dir.file("float.wav");
    ASSERT_EQ(shell(dir, "sox -n -r 8000 -c 2 -b 16 '" + stereo + "' synth 0.1 sin 425"), 0);
    ASSERT_EQ(shell(dir, "sox -n -r 16000 -c 1 -b 16 '" + wide + "' synth 0.1 sin 425"), 0);
    ASSERT_EQ(shell(dir, "sox -n -r 8000 -c 1 -e floating-point -b 32 '" + floats + "' synth 0.1 sin 425"), 0);
    std::string good = sox_wav(dir, "good.wav", "synth 0.1 sin 425");
    ASSERT_FALSE(good.empty());
    // A file cut inside its data chunk: the chunk would run past the end.
    std::string cut = dir.file("cut.wav");
    // 0.1 s at 8 kHz is 800 samples, at least 800 bytes, so the first 500 bytes end among the
    // samples.
    ASSERT_EQ(shell(dir, "head -c 500 '" + good + "' > '" + cut + "'"), 0);
    std::string text = dir.file("text.wav");
    // The RIFF and WAVE marks stand at their right offsets, 0 and 8, but the next chunk is named
    // "not " where a format chunk belongs.
    ASSERT_EQ(shell(dir, "echo 'RIFF....WAVEnot a wave file' > '" + text + "'"), 0);

    for (const std::string& file : {stereo, wide, floats, cut, text, dir.file("missing.wav")}) {
        SCOPED_TRACE(file);
        run_result r = mediatool(dir, "dtmf-detect '" + file + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "");
    }
    // The same command succeeds on a proper file, so the refusals above come from the files. The
    // last two calls expect status 1 for the command word listen and for an empty command line.
    EXPECT_EQ(mediatool(dir, "dtmf-detect '" + good + "'").status, 0);
    EXPECT_EQ(mediatool(dir, "listen '" + good + "'").status, 1);
    EXPECT_EQ(mediatool(dir, "").status, 1);
}

}  // namespace mediatool_test
