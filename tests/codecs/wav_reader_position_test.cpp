// Where a reader stands in its file: whole pieces only, the end, skipping,
// the duration and rewinding, on files whose data chunk we lay out ourselves.
#include <gtest/gtest.h>

#include "codecs/wav_file.h"
#include "codecs/wav_reader.h"
#include "runtime/files.h"
#include "tests/codecs/wav_fixture.h"

namespace wav_reader_position_test_ns {

// A recording header (PCM or GSM) followed by data_bytes of counting bytes.
void make_file(const char* name, int format, int data_bytes)
{
    str data(nullptr, data_bytes);
    char* p = data_bytes ? data.buffer() : nullptr;
    for (int i = 0; i < data_bytes; i++)
        p[i] = (char)(i * 13 + 1);
    ASSERT_TRUE(write_file(wav_recording_header(format, data_bytes, 0) + data, name));
}

int pieces_until_end(wav_reader_ref& r, int n)
{
    int pieces = 0;
    while (!r.read(n).empty() && pieces < 100000)
        pieces++;
    return pieces;
}

}  // namespace wav_reader_position_test_ns
using namespace wav_reader_position_test_ns;

using wav_reader_position_test = wav_fixture;

TEST_F(wav_reader_position_test, only_whole_pieces_are_played)
{
    struct piece_case {
        int format;
        int data_bytes;
        int piece;
        int pieces;
        const char* why;
    };
    const piece_case cases[] = {
        {wav_format_pcm, 1000, 320, 3, "the last 40 bytes are never played"},
        {wav_format_pcm, 960, 320, 3, "exactly three pieces"},
        {wav_format_gsm, 3 * 65, 320, 6, "three GSM blocks give 960 samples"},
        {wav_format_gsm, 3 * 65 + 64, 640, 3, "a part block at the end is not decoded"},
        {wav_format_pcm, 0, 160, 0, "no data"},
    };
    int n = 0;
    for (const piece_case& c : cases) {
        std::string name = "p" + std::to_string(n++) + ".wav";
        make_file(name.c_str(), c.format, c.data_bytes);
        wav_reader_ref r;
        r.open(str(name.c_str()), false);
        audio_io_serve();
        EXPECT_EQ(pieces_until_end(r, c.piece), c.pieces) << c.why;
    }
}

TEST_F(wav_reader_position_test, skip_duration_and_rewind)
{
    make_file("pcm.wav", wav_format_pcm, 16000);   // 1 s
    make_file("gsm.wav", wav_format_gsm, 25 * 65); // 1 s
    wav_reader_ref pcm, gsm, none;
    pcm.open("pcm.wav", false);
    gsm.open("gsm.wav", false);
    audio_io_serve();
    pcm.read(2);                                   // reads the header
    gsm.read(2);
    EXPECT_EQ(pcm.duration(), 1000);
    EXPECT_EQ(gsm.duration(), 1000);
    EXPECT_EQ(none.duration(), 0);

    str file = read_file("pcm.wav", false);
    pcm.skip(25);                                  // whole 10 ms: 320 bytes
    EXPECT_TRUE(pcm.read(160) == file.substr(44 + 2 + 320, 160));
    pcm.skip(-500);                                // only forward
    EXPECT_TRUE(pcm.read(2) == file.substr(44 + 2 + 320 + 160, 2));
    pcm.skip(5000);                                // kept within the file
    EXPECT_TRUE(pcm.read(2).empty());
    pcm.rewind();
    EXPECT_TRUE(pcm.read(160) == file.substr(44, 160));

    str first = gsm.read(640);
    gsm.skip(39);                                  // less than a block: nothing
    str second = gsm.read(640);
    gsm.rewind();
    str again = gsm.read(1280);
    // The decoder starts afresh, so the opening block decodes as it did.
    EXPECT_TRUE(again.substr(2, 640) == first);
    EXPECT_FALSE(first == second);
}
