// What the audio file thread may write, rename or delete: relative names that
// stay inside the working directory. Others are refused and logged, and a
// file that cannot be written is logged and never reported as written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "codecs/audio_io.h"
#include "codecs/wav_file.h"
#include "codecs/wav_writer.h"
#include "runtime/files.h"
#include "tests/codecs/wav_fixture.h"

using audio_io_names_test = wav_fixture;

TEST_F(audio_io_names_test, names_leaving_the_working_directory_are_refused_and_logged)
{
    ASSERT_EQ(mkdir(dir.file("outside").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("work").c_str(), 0700), 0);
    ASSERT_EQ(symlink("../outside", dir.file("work/link").c_str()), 0);
    ASSERT_EQ(chdir(dir.file("work").c_str()), 0);
    struct name_case {
        const char* name;
        const char* why;
    };
    const name_case refused[] = {
        {"../x.wav", "climbs out"},
        {"/x.wav", "absolute"},
        {"rec/../../x.wav", "climbs out after a directory"},
        {"link/x.wav", "a symbolic link to a directory outside"},
        {"..\\x.wav", "climbs out with a backslash"},
        {"", "empty"},
    };
    for (const name_case& c : refused) {
        queue_wav_write(c.name, str("abcd"), wav_format_pcm, true, true, 4);
        audio_io_serve();
        EXPECT_EQ(count_lines("Refused audio file name " + std::string(c.name)), 1) << c.why;
        wav_writer_ref w;
        w.open(c.name, wav_format_pcm, 10, false);
        EXPECT_FALSE(w.is_set()) << c.why;
    }
    EXPECT_TRUE(wav_fixture_written.empty());
    EXPECT_EQ(output_of("ls -A '" + dir.file("outside") + "'"), "");
    EXPECT_FALSE(file_exists(str(dir.file("x.wav").c_str())));

    // Deletes and renames refuse the same names and touch nothing.
    ASSERT_TRUE(write_file("keep", str(dir.file("outside/keep.wav").c_str())));
    request_file_delete("link/keep.wav");
    request_file_delete("../outside/keep.wav");
    audio_io_serve();
    EXPECT_TRUE(file_exists(str(dir.file("outside/keep.wav").c_str())));
    wav_writer_ref w;
    w.open("inside.wav", wav_format_pcm, 10, false);
    ASSERT_TRUE(w.is_set());
    request_file_rename(w, "../moved.wav");
    EXPECT_TRUE(w.writer->name == "inside.wav");
    w.release();
    audio_io_serve();
    EXPECT_TRUE(file_exists("inside.wav"));
    EXPECT_EQ(wav_fixture_written, std::vector<std::string>{"inside.wav"});
}

TEST_F(audio_io_names_test, names_inside_are_written_renamed_and_deleted)
{
    ASSERT_EQ(mkdir(dir.file("real").c_str(), 0700), 0);
    ASSERT_EQ(symlink("real", dir.file("alias").c_str()), 0);
    wav_writer_ref w;
    w.gathering = false;
    w.open("./alias/a.wav", wav_format_pcm, 10, false);
    ASSERT_TRUE(w.is_set());
    w.write(str('\1', 1600));
    request_file_rename(w, "moved/b.wav");   // before anything reached the disk
    w.write(str('\2', 1600));
    w.release();
    audio_io_serve();
    EXPECT_EQ(count_lines("Cannot rename file ./alias/a.wav to moved/b.wav"), 1);
    EXPECT_EQ(get_file_size("moved/b.wav"), 44 + 3200);
    EXPECT_EQ(wav_fixture_written, std::vector<std::string>{"moved/b.wav"});
    request_file_delete("moved/b.wav");
    audio_io_serve();
    EXPECT_FALSE(file_exists("moved/b.wav"));
}

TEST_F(audio_io_names_test, unwritable_place_is_logged_and_not_reported_written)
{
    // A plain file where a directory should be: no open can succeed, root or not.
    ASSERT_TRUE(write_file("not a directory", "blocked"));
    queue_wav_write("blocked/rec.wav", str('\0', 320), wav_format_pcm, true, true, 320);
    audio_io_serve();
    EXPECT_EQ(count_lines("Could not write WAV file blocked/rec.wav"), 1);
    EXPECT_TRUE(wav_fixture_written.empty());
}
