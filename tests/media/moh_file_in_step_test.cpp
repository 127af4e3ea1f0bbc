// Music-on-hold files play in step with the process clock: callers on hold
// to one file hear the same moment of it whenever they joined, and the file
// loops from its start.
#include <gtest/gtest.h>

#include "media/audio_source.h"
#include "tests/media/moh_fixture.h"

using moh_file_in_step_test = moh_fixture;

TEST_F(moh_file_in_step_test, two_sources_opened_three_seconds_apart_play_the_same_moment)
{
    // A sweep: every 10 ms of the file differs from every other.
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer music.wav synth 5 sine 200-3400"));
    str data = wav_data("music.wav");
    ASSERT_EQ(data.length(), 80000);

    audio_source first;
    first.open("music.wav");
    EXPECT_EQ(first.kind, audio_source_file);
    EXPECT_TRUE(first.read(160, after_start(11370)) == str('\0', 160)) << "silence while the file loads";
    EXPECT_TRUE(first.in_step);
    audio_io_serve();

    // First read of the loaded file 11.37 s after start: 1137 % 500 tens of ms in.
    rtimestamp now = after_start(11370);
    str block = first.read(160, now);
    EXPECT_TRUE(block == data.substr(137 * 160, 160));
    EXPECT_FALSE(first.in_step);
    for (int i = 1; i < 300; i++)
        first.read(160, now);

    // Three seconds later a second caller goes on hold to the same file.
    audio_source second;
    second.open("music.wav");
    audio_io_serve();
    now = after_start(14370);
    str from_first = first.read(160, now);
    str from_second = second.read(160, now);
    EXPECT_TRUE(from_first == from_second);
    EXPECT_TRUE(from_second == data.substr(437 * 160, 160));
    EXPECT_FALSE(from_second == str('\0', 160));
    for (int i = 0; i < 50; i++)
        EXPECT_TRUE(first.read(160, now) == second.read(160, now)) << "block " << i;
}

TEST_F(moh_file_in_step_test, a_short_file_starts_where_the_clock_says_and_loops_from_zero)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer short.wav synth 2.5 sine 300-3000"));
    str data = wav_data("short.wav");
    ASSERT_EQ(data.length(), 40000);

    audio_source source;
    source.open("short.wav");
    audio_io_serve();
    rtimestamp now = after_start(7000);
    // 700 tens of ms modulo 250: 2 s into the file.
    EXPECT_TRUE(source.read(160, now) == data.substr(32000, 160));
    for (int i = 1; i < 50; i++)
        EXPECT_TRUE(source.read(160, now) == data.substr(32000 + 160 * i, 160)) << "block " << i;
    EXPECT_TRUE(source.read(160, now) == data.substr(0, 160)) << "after the end the file starts again";
    EXPECT_TRUE(source.read(320, now) == data.substr(160, 320));
}

TEST_F(moh_file_in_step_test, what_cannot_play_is_silence_of_the_asked_length)
{
    ASSERT_TRUE(write_level_file("empty.wav", 0, 0));
    struct silent_case {
        const char* name;
        const char* why;
    };
    const silent_case cases[] = {
        {"missing.wav", "a file that does not exist"},
        {"empty.wav", "a file without samples has no length to loop"},
        {"rtp:", "a stream name without a port"},
        {"rtp:99999", "a stream name with a port out of range"},
    };
    for (const silent_case& c : cases) {
        audio_source source;
        source.open(c.name);
        audio_io_serve();
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(source.read(320, after_start(5000)) == str('\0', 320)) << c.why;
        source.close();
        EXPECT_TRUE(source.name.empty());
        EXPECT_FALSE(source.reader.is_set());
    }
    audio_source closed;
    EXPECT_TRUE(closed.read(160) == str('\0', 160)) << "a fresh source plays silence";
}
