// tests/media/tone_sounds.h -- sounds for the DTMF and tone detector tests,
// made by independent tools (sox, espeak-ng) in a scratch directory, and
// fed to a detector 10 ms at a time as the receive path does.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/str.h"
#include "tests/common/scratch_directory.h"
#include "settings/settings.h"

namespace tone_sounds {

// A fresh directory, removed with its files when the test ends.
struct sound_dir : scratch_directory {
    sound_dir() : scratch_directory("pbx-tones") {}
};

// Exit status of a shell command, its output kept in the directory's log.
inline int shell(const sound_dir& dir, const std::string& command)
{
    int status = std::system((command + " >>'" + dir.file("tools.log") + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 16-bit mono 8 kHz WAV file made by sox from a null input and its
// effects ("synth 0.1 sin 770 sin 1336 ..."); its path, or "" on failure.
inline std::string sox_wav(const sound_dir& dir, const std::string& name, const std::string& effects)
{
    std::string path = dir.file(name);
    if (shell(dir, "sox -D -n -r 8000 -c 1 -b 16 -e signed-integer '" + path + "' " + effects) != 0)
        return "";
    return path;
}

// Raw 8 kHz little-endian samples that sox writes after input (a file
// name, or -n for none) and effects; empty on failure.
inline str sox_raw(const sound_dir& dir, const std::string& input, const std::string& effects)
{
    std::string path = dir.file("sound.raw");
    std::filesystem::remove(path);
    if (shell(dir, "sox -D " + input + " -r 8000 -c 1 -b 16 -e signed-integer -t raw '" + path + "' " +
                       effects) != 0)
        return str();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return str(bytes.data(), (int)bytes.size());
}

// A sound that sox synthesizes ("synth 0.1 sin 770 sin 1336 ...") as samples.
inline str sox_samples(const sound_dir& dir, const std::string& effects)
{
    return sox_raw(dir, "-n", effects);
}

// The detectors read their gains once per process: every test starts from
// the built-in values, as a port does before pbx.xml changes any.
inline void use_builtin_tone_settings()
{
    for (int id : {setting_dtmf_gain, setting_tone_gain, setting_tone_thres, setting_tone_repeat})
        set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
}

// 10 ms of samples starting at block index (80 samples a block).
inline str ten_ms(const str& samples, int block)
{
    return samples.substr(block * 160, 160);
}

inline int ten_ms_count(const str& samples)
{
    return (samples.length() + 159) / 160;
}

}  // namespace tone_sounds
