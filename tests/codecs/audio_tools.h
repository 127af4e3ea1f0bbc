// tests/codecs/audio_tools.h -- what the codec tests share: a scratch directory,
// running sox and ffmpeg, raw 16-bit sample files and the signal-to-noise ratio
// of a decoded signal against its original.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/str.h"

// A fresh directory under /tmp, removed with everything in it at destruction.
struct scratch_dir {
    std::string path;
    scratch_dir();
    ~scratch_dir();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Runs a shell command with its output going to a log in the scratch
// directory; returns the exit status (0 on success).
int run_tool(const scratch_dir& dir, const std::string& command);

std::vector<uint8_t> read_bytes(const std::string& path);
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<int16_t> read_samples(const std::string& path);     // raw s16le
bool write_samples(const std::string& path, const std::vector<int16_t>& samples);

// The test signal made by sox: tones of 300, 800, 1500 and 2400 Hz and a sweep
// from 200 to 3400 Hz, half a second each, at half of full scale, raw s16le.
std::vector<int16_t> sox_test_signal(const scratch_dir& dir, int rate);

// SNR in dB of decoded against original, at the delay of decoded (0..max_delay
// samples) that gives the best value; the first skip samples are left out.
double snr_db(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded,
              int max_delay, int skip);

// Samples in a str (little-endian) and back.
str to_str(const std::vector<int16_t>& samples);
std::vector<int16_t> to_samples(const str& bytes);
str to_str(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> to_bytes(const str& s);
