// The header repair of a recording cut short by a stop: the RIFF, data and
// GSM fact sizes come from the file's length (a last partial GSM block or
// odd PCM byte dropped), the duration from the audio; a file that is not a
// WAV of a format we record, or holds no whole block of audio, is refused.
#include <gtest/gtest.h>

#include <string>

#include "codecs/wav_file.h"
#include "rooms/deposit_repair.h"

namespace deposit_repair_test {

TEST(deposit_repair, header_sizes_follow_the_length_of_the_audio)
{
    const struct {
        int format;
        int audio_bytes;    // written after the header with sizes 0
        bool repaired;
        int kept_bytes;
        int seconds;
    } rows[] = {
        {wav_format_pcm, 16000 * 2 + 1, true, 32000, 2},
        {wav_format_pcm, 15999, true, 15998, 0},
        {wav_format_gsm, 65 * 50 * 3 + 30, true, 65 * 150, 6},
        {wav_format_gsm, 64, false, 0, 0},
        {wav_format_pcm, 0, false, 0, 0},
        {wav_format_pcm, 1, false, 0, 0},
    };
    for (const auto& r : rows) {
        str header = wav_recording_header(r.format, 0, 0);
        str text = header + str('\x11', r.audio_bytes);
        str fixed;
        int seconds = -1;
        ASSERT_EQ(repair_recording_header(text, fixed, seconds), r.repaired) << r.format << " " << r.audio_bytes;
        if (!r.repaired)
            continue;
        str expected = wav_recording_header(r.format, r.kept_bytes,
                                            r.format == wav_format_gsm ? (uint32_t)(r.kept_bytes / 65 * 320) : 0);
        EXPECT_EQ(fixed.length(), header.length() + r.kept_bytes);
        EXPECT_TRUE(fixed.left(header.length()) == expected) << r.format << " " << r.audio_bytes;
        EXPECT_EQ(seconds, r.seconds);
    }
    str fixed;
    int seconds = 0;
    EXPECT_FALSE(repair_recording_header("not a wave file at all, long enough to have a header", fixed, seconds));
    str float_wav = wav_recording_header(wav_format_pcm, 0, 0);
    float_wav = float_wav.left(20) + str("\x03", 1) + float_wav.substr(21) + str('x', 800);
    EXPECT_FALSE(repair_recording_header(float_wav, fixed, seconds)) << "a format we do not record";
}

}  // namespace deposit_repair_test
