// The upload check of WAV files, on files made by sox: only one channel at
// 8000 Hz in 16-bit PCM or GSM passes, a file without a format chunk does
// not; and the chunk walk never leaves the text, however the lengths lie.
#include <gtest/gtest.h>

#include "codecs/wav_file.h"
#include "runtime/files.h"
#include "tests/codecs/wav_fixture.h"

using wav_header_check_test = wav_fixture;

// The files come from sox and not from the project's own header writer, so the check meets headers
// laid out by another program.
TEST_F(wav_header_check_test, sox_files_pass_only_as_mono_8000_pcm_or_gsm)
{
    struct fixture_case {
        const char* sox_output;   // options of the output file
        bool passes;
        const char* why;
    };
    const fixture_case cases[] = {
        {"-r 8000 -c 1 -b 16 -e signed-integer", true, "16-bit PCM, mono, 8 kHz"},
        {"-r 8000 -c 1 -e gsm-full-rate", true, "GSM 06.10 in WAV49 blocks"},
        {"-r 8000 -c 1 -e mu-law", false, "mu-law is played but not accepted for upload"},
        {"-r 8000 -c 2 -b 16 -e signed-integer", false, "stereo"},
        {"-r 16000 -c 1 -b 16 -e signed-integer", false, "16 kHz"},
        {"-r 8000 -c 1 -e a-law", false, "A-law"},
    };
    int n = 0;
    for (const fixture_case& c : cases) {
        std::string name = "f" + std::to_string(n++) + ".wav";
        // With -n there is no input file and synth supplies the sound; the options stand before
        // the name because sox applies them to the file that follows.
        ASSERT_TRUE(sox("-n " + std::string(c.sox_output) + " " + name + " synth 0.3 sine 440"))
            << c.why;
        str text = read_file(str(dir.file(name).c_str()), false);
        // Without this an empty or cut-off read would satisfy the four rejecting cases for the
        // wrong reason.
        ASSERT_GT(text.length(), 44) << c.why;
        EXPECT_EQ(check_wav_header(text), c.passes) << c.why;
    }
}

// The length is written as given and never compared with the body, so a case can claim 1000 bytes
// over a body of 16.
static str wav_check_chunk(const char* id, uint32_t length, const str& body)
{
    return str(id) + wav_le32_text(length) + body;
}

// The outer size is true to the text: the chunks plus 4 for "WAVE", so 28 for one 24-byte fmt
// chunk. Only the inner lengths lie.
static str wav_check_riff(const str& chunks)
{
    return str("RIFF") + wav_le32_text((uint32_t)chunks.length() + 4) + str("WAVE") + chunks;
}

TEST(wav_header_check, chunk_lengths_that_pass_the_end_stop_the_walk)
{
    // Sixteen bytes: format 1, two channels, the rate, then eight zeros where byte rate, block
    // align and sample bits belong.
    str stereo_fmt = str(u8(1), u8(0), u8(2), u8(0)) + wav_le32_text(8000) + str('\0', 8);
    str mono = wav_check_chunk("fmt ", 16, str(u8(1), u8(0), u8(1), u8(0)) + wav_le32_text(8000) + str('\0', 8));
    struct walk_case {
        str text;
        bool passes;
        const char* why;
    };
    // The stereo chunk placed after the mono one is a probe that a walk running on would meet. The
    // huge lengths aim at signed arithmetic: 0x7ffffff0 added to the LIST body's offset 44 passes
    // the largest 32-bit int, and 0xfffffff8 read as signed is -8, which cancels the 8-byte chunk
    // header and would leave a walk standing still.
    const walk_case cases[] = {
        {wav_check_riff(wav_check_chunk("fmt ", 16, stereo_fmt)), false, "a whole stereo fmt chunk is read"},
        {wav_check_riff(mono), true, "a whole mono fmt chunk is read"},
        {wav_check_riff(mono + wav_check_chunk("fmt ", 1000, stereo_fmt)), true,
         "a fmt chunk longer than the text is not read: the walk ends"},
        {wav_check_riff(mono + wav_check_chunk("LIST", 0x7ffffff0u, str()) + wav_check_chunk("fmt ", 16, stereo_fmt)),
         true, "a huge chunk ends the walk before the chunk behind it"},
        {wav_check_riff(mono + wav_check_chunk("LIST", 0xfffffff8u, str()) + wav_check_chunk("fmt ", 16, stereo_fmt)),
         true, "a length with the top bit set ends the walk"},
        {wav_check_riff(mono + str("fmt ") + str(u8(16), u8(0))), true, "half a chunk header"},
        // No format read: nothing says what the audio is.
        {wav_check_riff(wav_check_chunk("data", 4, str("abcd"))), false, "a data chunk and no fmt chunk"},
        {wav_check_riff(str()), false, "no chunk at all"},
        {wav_check_riff(wav_check_chunk("fmt ", 1000, stereo_fmt)), false, "the only fmt chunk is past the end"},
        {wav_check_riff(wav_check_chunk("LIST", 0x7ffffff0u, str()) + mono), false,
         "the only fmt chunk is behind a huge chunk"},
        {str("RIFF") + wav_le32_text(4) + str("WAVX"), false, "not WAVE"},
        {str("RIFF"), false, "too short"},
    };
    for (const walk_case& c : cases)
        EXPECT_EQ(check_wav_header(c.text), c.passes) << c.why;
}

TEST(wav_header_check, data_header_is_found_even_when_its_body_passes_the_end)
{
    // Only the header, claiming 6500 data bytes of which none follow. Its offsets add up as 12 + 8
    // + 20 = 40 for fact, and 40 + 8 + 4 = 52 for data.
    str head = wav_recording_header(wav_format_gsm, 6500, 0);
    EXPECT_EQ(wav_chunk_header_offset(head, "data"), 52);
    EXPECT_EQ(wav_chunk_header_offset(head, "fact"), 40);
    // PCM has a 16-byte fmt body and no fact chunk, hence 12 + 8 + 16 = 36.
    EXPECT_EQ(wav_chunk_header_offset(wav_recording_header(wav_format_pcm, 0, 0), "data"), 36);
    // A chunk before data that claims more than the text holds hides it.
    str hidden = wav_check_riff(wav_check_chunk("LIST", 100, str("ab")) + wav_check_chunk("data", 0, str()));
    // LIST starts at 12, so its claimed length puts the next header at 120, in a text of 30 bytes.
    EXPECT_EQ(wav_chunk_header_offset(hidden, "data"), -1);
}
