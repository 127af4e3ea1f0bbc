// The audio cache and the reader handle: a prompt played to two callers is
// read from disk once, its entry goes with the last reader, a missing file is
// logged once and plays empty, and what the readers play equals what sox
// decodes from the same files.
#include <gtest/gtest.h>

#include "codecs/audio_io.h"
#include "codecs/wav_file.h"
#include "codecs/wav_reader.h"
#include "runtime/files.h"
#include "settings/process_state.h"
#include "tests/codecs/wav_fixture.h"

namespace audio_io_cache_test_ns {

// Everything a reader plays, in pieces of n bytes, until its end.
str play_all(wav_reader_ref& r, int n)
{
    str all;
    for (int guard = 0; guard < 100000; guard++) {
        str piece = r.read(n);
        if (piece.empty())
            break;
        all += piece;
    }
    return all;
}

}  // namespace audio_io_cache_test_ns
using namespace audio_io_cache_test_ns;

using audio_io_cache_test = wav_fixture;

TEST_F(audio_io_cache_test, two_readers_share_one_disk_read_and_the_entry_goes_with_the_last)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer prompt.wav synth 0.5 sine 500"));
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer other.wav synth 0.5 sine 900"));
    wav_reader_ref first, second;
    first.open("prompt.wav", false);
    // Usable at once: silence until the thread has loaded the file.
    EXPECT_TRUE(first.read(160) == str('\0', 160));
    audio_io_serve();
    // The disk changes, but a second caller hears the copy already loaded.
    ASSERT_EQ(rename("other.wav", "prompt.wav"), 0);
    second.open("prompt.wav", false);
    audio_io_serve();
    EXPECT_EQ(audio_io_disk_reads, 1);
    EXPECT_EQ(audio_cache_uses("prompt.wav"), 2);
    EXPECT_TRUE(audio_cache_status() == "WAV cache: 1");
    str played = play_all(second, 160);
    EXPECT_EQ(played.length(), 8000);
    EXPECT_TRUE(played == play_all(first, 160));

    first.release();
    audio_io_serve();
    EXPECT_EQ(audio_cache_uses("prompt.wav"), 1);
    second.release();
    audio_io_serve();
    EXPECT_EQ(audio_cache_uses("prompt.wav"), -1);
    EXPECT_TRUE(audio_cache_status() == "WAV cache: 0");
    // The next caller reads the file as it is now.
    wav_reader_ref third;
    third.open("prompt.wav", false);
    audio_io_serve();
    EXPECT_EQ(audio_io_disk_reads, 2);
    EXPECT_FALSE(play_all(third, 160) == played);
}

TEST_F(audio_io_cache_test, cached_open_stays_after_the_last_close_until_a_write_names_it)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer moh.wav synth 0.2 sine 500"));
    {
        wav_reader_ref r;
        r.open("moh.wav", true);
        audio_io_serve();
        wav_reader_ref again;
        again.open("moh.wav", true);   // counted up at once, nothing queued
        EXPECT_EQ(audio_cache_uses("moh.wav"), 2);
    }
    audio_io_serve();
    EXPECT_EQ(audio_cache_uses("moh.wav"), 0);
    queue_wav_write("moh.wav", str(), wav_format_pcm, true, true, 0);
    audio_io_serve();
    EXPECT_EQ(audio_cache_uses("moh.wav"), -1);
}

TEST_F(audio_io_cache_test, missing_file_is_logged_once_and_plays_empty)
{
    wav_reader_ref a, b;
    a.open("nowhere.wav", false);
    b = a;
    EXPECT_TRUE(a.read(160) == str('\0', 160));
    audio_io_serve();
    EXPECT_TRUE(a.read(160).empty());
    EXPECT_TRUE(b.read(160).empty());
    EXPECT_EQ(count_lines("Could not open WAV file nowhere.wav"), 1);
    EXPECT_EQ(audio_cache_uses("nowhere.wav"), 1);
    a.release();
    b.release();
    audio_io_serve();
    EXPECT_EQ(audio_cache_uses("nowhere.wav"), -1);
}

TEST_F(audio_io_cache_test, readers_play_what_sox_decodes)
{
    struct decode_case {
        const char* encoding;
        int piece;
        const char* why;
    };
    const decode_case cases[] = {
        {"-b 16 -e signed-integer", 320, "16-bit PCM"},
        {"-e gsm-full-rate", 320, "GSM in WAV49 blocks, decoded by libgsm"},
        {"-e mu-law", 160, "mu-law, decoded with the G.711 table"},
    };
    int n = 0;
    for (const decode_case& c : cases) {
        std::string wav = "d" + std::to_string(n) + ".wav", raw = "d" + std::to_string(n++) + ".raw";
        ASSERT_TRUE(sox("-n -r 8000 -c 1 " + std::string(c.encoding) + " " + wav + " synth 0.48 sine 700"));
        ASSERT_TRUE(sox(wav + " -t raw -e signed-integer -b 16 " + raw));
        wav_reader_ref r;
        r.open(str(wav.c_str()), false);
        audio_io_serve();
        str expected = read_file(str(dir.file(raw).c_str()), false);
        str played = play_all(r, c.piece);
        ASSERT_GT(played.length(), 0) << c.why;
        // sox gives the last part piece too; a reader stops at a whole piece.
        EXPECT_LE(expected.length() - played.length(), c.piece) << c.why;
        EXPECT_TRUE(played == expected.left(played.length())) << c.why;
    }
}

TEST_F(audio_io_cache_test, silence_names_play_tenths_of_a_second_without_a_file)
{
    wav_reader_ref r;
    r.open("space5", false);
    EXPECT_EQ(play_all(r, 160).length(), 8000);
    r.open("space0", false);   // an ordinary file name
    audio_io_serve();
    EXPECT_EQ(count_lines("Could not open WAV file space0"), 1);
    EXPECT_TRUE(r.read(160).empty());
}

TEST_F(audio_io_cache_test, step_minus_one_plays_backwards_and_pauses_at_the_start)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer back.wav synth 0.1 sine 500"));
    str file = read_file("back.wav", false);
    int data = wav_chunk_header_offset(file, "data") + 8;
    wav_reader_ref r;
    r.open("back.wav", false);
    audio_io_serve();
    r.read(160);
    r.read(160);
    r.set_speed(-1);
    EXPECT_TRUE(r.read(160) == file.substr(data + 320, 160));
    EXPECT_TRUE(r.read(160) == file.substr(data + 160, 160));
    EXPECT_TRUE(r.read(160) == file.substr(data, 160));
    EXPECT_TRUE(r.read(160) == str('\0', 160));
    EXPECT_EQ(r.reader->position, 0);
    EXPECT_EQ(r.reader->step, 0);
}

TEST_F(audio_io_cache_test, status_counts_entries_and_flash_keeps_them_after_the_last_close)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(write_file("RIFF", name));
    flash_operation = true;
    {
        wav_reader_ref a, b, c;
        a.open("a.wav", false);
        b.open("b.wav", false);
        c.open("c.wav", false);
        audio_io_serve();
    }
    audio_io_serve();
    flash_operation = false;
    EXPECT_TRUE(audio_cache_status() == "WAV cache: 3");
    EXPECT_EQ(audio_cache_uses("b.wav"), 0);
    request_file_delete("b.wav");
    audio_io_serve();
    EXPECT_TRUE(audio_cache_status() == "WAV cache: 2");
    EXPECT_FALSE(file_exists("b.wav"));
}
