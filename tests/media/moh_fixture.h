// tests/media/moh_fixture.h -- what the music-on-hold and conference mixer
// tests share: a scratch directory that is the working directory while a test
// runs (the audio thread takes names relative to it), an empty audio cache,
// the codec table, files made by sox, and a process clock the test places.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/audio_io.h"
#include "codecs/codec_table.h"
#include "codecs/wav_file.h"
#include "runtime/files.h"
#include "runtime/str.h"
#include "settings/process_state.h"
#include "tests/common/log_capture.h"

class moh_fixture : public ::testing::Test {
protected:
    std::string dir;
    std::string old_cwd;
    rtimestamp old_start;

    void SetUp() override
    {
        char pattern[] = "/tmp/pbx-moh-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_EQ(chdir(dir.c_str()), 0);
        audio_io_reset();
        build_codec_table(str("0 8 9 18 2 3"));
        old_start = start_time;
        start_time = rtimestamp::from_seconds(1000);
        log_capture_start();
        set_log_category(2, true);
    }
    void TearDown() override
    {
        audio_io_serve();
        audio_io_reset();
        start_time = old_start;
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A sox command run in the scratch directory; true on success.
    bool sox(const std::string& args)
    {
        std::string command = "cd '" + dir + "' && sox " + args + " >>sox.log 2>&1";
        return system(command.c_str()) == 0;
    }
    // The process clock plus ms.
    static rtimestamp after_start(int64_t ms) { return rtimestamp(start_time.ns + ms * 1000000); }

    // The samples of a WAV file's data chunk, as the file holds them.
    static str wav_data(const char* name)
    {
        str file = read_file(str(name), false);
        int at = file.find(str("data"));
        return at < 0 ? str() : file.substr(at + 8);
    }
    // A 16-bit PCM file whose samples all hold value.
    static bool write_level_file(const char* name, int16_t value, int samples)
    {
        std::vector<int16_t> v((size_t)samples, value);
        str data(v.data(), 2 * samples);
        return write_file(wav_recording_header(wav_format_pcm, 2 * samples, 0) + data, str(name));
    }
};

// n samples of one value, as a block of little-endian bytes.
inline str moh_level_block(int16_t value, int samples)
{
    std::vector<int16_t> v((size_t)samples, value);
    return str(v.data(), 2 * samples);
}

inline int16_t moh_sample_at(const str& block, int i)
{
    return (int16_t)(block.at(2 * i) | block.at(2 * i + 1) << 8);
}
