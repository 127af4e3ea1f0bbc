// Decoding whole WAV files to linear PCM for a browser's player, against sox
// as the independent decoder: each format sox writes decodes to the very
// samples sox itself reads from the file; what cannot be decoded is refused.
#include <gtest/gtest.h>

#include "codecs/wav_file.h"
#include "codecs/wav_linear.h"
#include "runtime/files.h"
#include "tests/codecs/wav_fixture.h"

using wav_linear_test = wav_fixture;

TEST_F(wav_linear_test, every_played_format_decodes_to_the_samples_sox_reads)
{
    struct fixture_case {
        const char* sox_output;
        const char* why;
    };
    const fixture_case cases[] = {
        {"-b 16 -e signed-integer", "linear PCM stays as it is"},
        {"-e mu-law", "G.711 mu-law"},
        {"-e a-law", "G.711 A-law"},
        {"-e gsm-full-rate", "GSM 06.10, as callers' messages are recorded"},
    };
    int n = 0;
    for (const fixture_case& c : cases) {
        std::string name = "f" + std::to_string(n++);
        ASSERT_TRUE(sox("-n -r 8000 -c 1 " + std::string(c.sox_output) + " " + name + ".wav synth 0.52 sine 440 vol 0.5"))
            << c.why;
        ASSERT_TRUE(sox(name + ".wav -t raw -b 16 -e signed-integer -L " + name + ".raw")) << c.why;
        str expected = read_file(str(dir.file(name + ".raw").c_str()), false);
        ASSERT_GT(expected.length(), 4000) << c.why;

        str linear;
        ASSERT_TRUE(wav_to_linear(read_file(str(dir.file(name + ".wav").c_str()), false), linear)) << c.why;
        ASSERT_GT(linear.length(), 44) << c.why;
        EXPECT_TRUE(check_wav_header(linear)) << c.why;
        EXPECT_EQ(wav_le16(linear, 20), wav_format_pcm) << c.why;
        EXPECT_EQ((int)wav_le32(linear, 40), linear.length() - 44) << c.why;
        EXPECT_TRUE(linear.substr(44) == expected) << c.why << ": " << linear.length() - 44 << " bytes of samples, sox reads "
                                                   << expected.length();
    }
}

TEST_F(wav_linear_test, what_cannot_be_decoded_is_refused_and_a_short_file_gives_what_it_holds)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -e ima-adpcm adpcm.wav synth 0.2 sine 440"));
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -e gsm-full-rate gsm.wav synth 0.2 sine 440"));
    str adpcm = read_file(str(dir.file("adpcm.wav").c_str()), false);
    str gsm = read_file(str(dir.file("gsm.wav").c_str()), false);
    str out("x");
    EXPECT_FALSE(wav_to_linear(adpcm, out)) << "IMA ADPCM is not played";
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(wav_to_linear(str("RIFF\x04\0\0\0WAVE", 12), out)) << "no chunks";
    EXPECT_FALSE(wav_to_linear(str("not a wave file at all"), out));
    EXPECT_FALSE(wav_to_linear(str(), out));

    // A recording cut off in its third block (its sizes claim more): two
    // whole blocks of 320 samples, the cut one left out.
    int data = wav_chunk_header_offset(gsm, "data");
    ASSERT_GT(data, 0);
    str cut = gsm.left(data + 8 + 2 * wav_gsm_block_octets + 20);
    ASSERT_TRUE(wav_to_linear(cut, out));
    EXPECT_EQ(out.length(), 44 + 2 * 2 * wav_gsm_block_samples);
}
