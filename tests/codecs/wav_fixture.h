// tests/codecs/wav_fixture.h -- what the WAV and audio-thread tests share: a
// scratch directory that is the working directory while a test runs (the
// audio thread takes names relative to it), an empty audio cache and queue,
// the media log lines, and the FileWritten events the thread reports.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/audio_io.h"
#include "codecs/audio_io_hooks.h"
#include "tests/codecs/audio_tools.h"
#include "tests/common/command_output.h"
#include "tests/common/log_capture.h"

inline std::vector<std::string> wav_fixture_written;

inline void wav_fixture_on_written(const str& file)
{
    wav_fixture_written.emplace_back(file.data(), (size_t)file.length());
}

class wav_fixture : public ::testing::Test {
protected:
    scratch_dir dir;
    std::string old_cwd;

    void SetUp() override
    {
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        audio_io_reset();
        wav_fixture_written.clear();
        audio_io_events.file_written = wav_fixture_on_written;
        log_capture_start();
        set_log_category(2, true);
    }
    void TearDown() override
    {
        audio_io_serve();
        audio_io_reset();
        audio_io_events.file_written = nullptr;
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }

    // A sox command run in the scratch directory; true on success.
    bool sox(const std::string& args) { return run_tool(dir, "cd '" + dir.path + "' && sox " + args) == 0; }

    // What a command prints on its standard output, trailing newline cut.
    static std::string output_of(const std::string& command)
    {
        std::string out = command_output(command);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    // soxi's answer for one of its switches (-r rate, -c channels, -b bits,
    // -s samples, -e encoding) on a file of the scratch directory.
    std::string soxi(const std::string& option, const std::string& name)
    {
        return output_of("soxi " + option + " '" + dir.file(name) + "' 2>/dev/null");
    }
    int count_lines(const std::string& line)
    {
        int n = 0;
        for (const std::string& l : log_capture_lines())
            n += l == line;
        return n;
    }
};
