// The real audio file thread, started as the daemon starts it, serving a
// player and a recorder on another thread: the copy recorded from what was
// played holds the same samples, and FileWritten comes once it is complete.
#include <gtest/gtest.h>

#include "codecs/wav_file.h"
#include "runtime/files.h"
#include "tests/codecs/wav_fixture.h"
#include "tests/common/test_paths.h"

using audio_io_thread_test = wav_fixture;

TEST_F(audio_io_thread_test, recording_of_a_played_file_holds_its_samples)
{
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 -e signed-integer prompt.wav synth 2 sine 300:3000"));
    std::string out = output_of("'" + std::string(PBX_BIN_DIR) + "/codecs_audio_thread' '" + dir.path +
                                "' prompt.wav rec/copy.wav; echo status $?");
    EXPECT_EQ(out, "written rec/copy.wav\nstatus 0");
    str prompt = read_file("prompt.wav", false);
    str copy = read_file("rec/copy.wav", false);
    int prompt_data = wav_chunk_header_offset(prompt, "data") + 8;
    ASSERT_EQ(copy.length(), 44 + 32000);
    EXPECT_TRUE(copy.substr(44) == prompt.substr(prompt_data, 32000));
    EXPECT_EQ(soxi("-s", "rec/copy.wav"), "16000");
}
