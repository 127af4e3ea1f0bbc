// Recordings written through the writer handle and the audio file thread,
// read back by soxi: the fixed headers, sizes that match the file, every
// sample handed over (also the last gathered pieces and the last GSM block),
// appending, and FileWritten once the file is complete.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "codecs/wav_file.h"
#include "codecs/wav_writer.h"
#include "runtime/files.h"
#include "tests/codecs/wav_fixture.h"

namespace wav_writer_file_test_ns {

// n samples of a slow ramp, so any lost or reordered piece changes the file.
str ramp(int n, int from)
{
    std::vector<int16_t> s((size_t)n);
    for (int i = 0; i < n; i++)
        s[(size_t)i] = (int16_t)(((from + i) * 7) % 20000 - 10000);
    return to_str(s);
}

// Records pieces of piece_bytes until total bytes are handed over.
void record(wav_writer_ref& w, int total, int piece_bytes)
{
    for (int done = 0; done < total; done += piece_bytes)
        w.write(ramp(piece_bytes / 2, done / 2));
}

int file_size(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)st.st_size : -1;
}

}  // namespace wav_writer_file_test_ns
using namespace wav_writer_file_test_ns;

using wav_writer_file_test = wav_fixture;

TEST_F(wav_writer_file_test, pcm_recording_has_the_44_byte_header_and_every_sample)
{
    wav_writer_ref w;
    w.gathering = false;
    w.open("rec/pcm.wav", wav_format_ulaw, 60, false);   // the ports pass 7 for PCM
    ASSERT_TRUE(w.is_set());
    record(w, 100000, 1000);      // more than one write of 64000 bytes
    w.release();
    audio_io_serve();

    std::string path = dir.file("rec/pcm.wav");
    str file = read_file(str(path.c_str()), false);
    ASSERT_EQ(file.length(), 44 + 100000);
    EXPECT_TRUE(file.left(36) == wav_recording_header(wav_format_pcm, 100000, 0).left(36));
    EXPECT_EQ(wav_le32(file, 4), (uint32_t)file.length() - 8);
    EXPECT_EQ(wav_le32(file, 40), 100000u);
    EXPECT_TRUE(file.substr(44) == ramp(50000, 0));
    EXPECT_EQ(soxi("-r", "rec/pcm.wav"), "8000");
    EXPECT_EQ(soxi("-c", "rec/pcm.wav"), "1");
    EXPECT_EQ(soxi("-b", "rec/pcm.wav"), "16");
    EXPECT_EQ(soxi("-s", "rec/pcm.wav"), "50000");
    EXPECT_EQ(wav_fixture_written, std::vector<std::string>{"rec/pcm.wav"});

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(dir.file("rec").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(wav_writer_file_test, gsm_recording_has_the_60_byte_header_with_fact_and_a_padded_last_block)
{
    wav_writer_ref w;
    w.gathering = false;
    w.open("gsm.wav", wav_format_gsm, 60, false);
    w.write(ramp(1000, 0));       // three blocks, 40 samples short of a fourth
    w.release();
    audio_io_serve();

    str file = read_file(str(dir.file("gsm.wav").c_str()), false);
    ASSERT_EQ(file.length(), 60 + 4 * 65);
    EXPECT_EQ(wav_le16(file, 20), wav_format_gsm);
    EXPECT_EQ(wav_le16(file, 32), 65);
    EXPECT_TRUE(file.substr(40, 4) == "fact");
    EXPECT_EQ(wav_le32(file, 48), 4u * 320);
    EXPECT_EQ(wav_le32(file, 4), (uint32_t)file.length() - 8);
    EXPECT_EQ(wav_le32(file, 56), 4u * 65);
    EXPECT_TRUE(check_wav_header(file));
    EXPECT_EQ(soxi("-e", "gsm.wav"), "GSM");
    EXPECT_EQ(soxi("-r", "gsm.wav"), "8000");
    // Every sample is there, within the one 40 ms block of padding.
    int samples = std::stoi(soxi("-s", "gsm.wav"));
    EXPECT_GE(samples, 1000);
    EXPECT_LT(samples, 1000 + 320);
    EXPECT_EQ(wav_fixture_written, std::vector<std::string>{"gsm.wav"});
}

TEST_F(wav_writer_file_test, last_release_writes_the_pieces_still_gathered)
{
    // The ports' way: 160-byte pieces; the first two (320 bytes) are dropped,
    // the others pass on in groups of 13; 28 kept pieces leave 2 gathered.
    wav_writer_ref w;
    w.open("gathered.wav", wav_format_ulaw, 60, false);
    record(w, 30 * 160, 160);
    w.release();
    audio_io_serve();
    str file = read_file(str(dir.file("gathered.wav").c_str()), false);
    ASSERT_EQ(file.length(), 44 + 28 * 160);
    EXPECT_TRUE(file.substr(44) == ramp(30 * 80, 0).substr(320));
    EXPECT_EQ(soxi("-s", "gathered.wav"), std::to_string(28 * 80));
}

TEST_F(wav_writer_file_test, length_limit_takes_the_crossing_piece_and_drops_the_rest)
{
    wav_writer_ref w;
    w.gathering = false;
    w.open("limit.wav", wav_format_ulaw, 1, false);
    record(w, 30000, 3000);       // 1 s is 16000 bytes; the sixth piece crosses it
    w.release();
    audio_io_serve();
    EXPECT_EQ(get_file_size(str(dir.file("limit.wav").c_str())), 44 + 18000);
}

TEST_F(wav_writer_file_test, appended_recording_leaves_sizes_that_cover_the_whole_file)
{
    for (int round = 0; round < 2; round++) {
        wav_writer_ref w;
        w.gathering = false;
        w.open("both.wav", wav_format_ulaw, 60, true);
        record(w, 16000 + 8000 * round, 800);
        w.release();
        audio_io_serve();
    }
    std::string path = dir.file("both.wav");
    str file = read_file(str(path.c_str()), false);
    ASSERT_EQ(file.length(), 44 + 16000 + 24000);
    EXPECT_EQ(wav_le32(file, 4), (uint32_t)file.length() - 8);
    EXPECT_EQ(wav_le32(file, 40), 40000u);
    EXPECT_EQ(soxi("-s", "both.wav"), "20000");
    EXPECT_EQ(wav_fixture_written.size(), 2u);
}

TEST_F(wav_writer_file_test, appending_to_a_sox_file_keeps_its_header_and_covers_everything)
{
    // sox writes a PCM header of its own; our data goes on after its data.
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer old.wav synth 0.5 sine 300"));
    int before = file_size(dir.file("old.wav"));
    str head = read_file(str(dir.file("old.wav").c_str()), false);
    int data_at = wav_chunk_header_offset(head, "data");
    ASSERT_GT(data_at, 0);
    wav_writer_ref w;
    w.gathering = false;
    w.open("old.wav", wav_format_ulaw, 60, true);
    record(w, 8000, 800);
    w.release();
    audio_io_serve();
    str file = read_file(str(dir.file("old.wav").c_str()), false);
    ASSERT_EQ(file.length(), before + 8000);
    EXPECT_EQ(wav_le32(file, 4), (uint32_t)file.length() - 8);
    EXPECT_EQ(wav_le32(file, data_at + 4), (uint32_t)(file.length() - data_at - 8));
    EXPECT_EQ(soxi("-s", "old.wav"), std::to_string(4000 + 4000));
}

TEST_F(wav_writer_file_test, append_wav_file_joins_two_recordings_of_one_format)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer a.wav synth 0.25 sine 300"));
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer b.wav synth 0.5 sine 600"));
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -e gsm-full-rate g.wav synth 0.5 sine 600"));
    EXPECT_TRUE(append_wav_file("ab.wav", "a.wav", "b.wav"));
    EXPECT_EQ(soxi("-s", "ab.wav"), "6000");
    EXPECT_FALSE(append_wav_file("ag.wav", "a.wav", "g.wav"));
    EXPECT_FALSE(file_exists("ag.wav"));
    EXPECT_EQ(count_lines("Cannot append a.wav to g.wav: Different codec"), 1);
}
