// tests/ivr/tone_bands.h -- how much of a sound lies near given frequencies,
// as sox's spectrum (stat -freq, 4096-point windows of about 2 Hz a bin)
// measures it: for a tone file or for the audio a phone heard.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command_output.h"

// The power within 5 Hz of each frequency, summed over the windows of the
// sound; sox_input names it as sox reads it ("'x.wav'", "-t ul -r 8000 -c 1
// 'x.ul'"). Zeros when sox reads nothing.
inline std::vector<double> band_powers(const std::string& sox_input, const std::vector<int>& frequencies)
{
    std::vector<double> out(frequencies.size(), 0.0);
    std::istringstream spectrum(command_output("sox " + sox_input + " -n stat -freq 2>&1"));
    for (std::string line; std::getline(spectrum, line);) {
        char* end = nullptr;
        double frequency = strtod(line.c_str(), &end);
        if (end == line.c_str())
            continue;
        double power = strtod(end, nullptr);
        for (size_t i = 0; i < frequencies.size(); i++)
            if (frequency > frequencies[i] - 5 && frequency < frequencies[i] + 5)
                out[i] += power;
    }
    return out;
}

// Whether both frequencies sound together in it, neither under a quarter of
// the other, each at least 100 times as strong as each of the others named
// (tones it must not hold).
inline bool holds_two_tone(const std::string& sox_input, int first, int second, const std::vector<int>& others,
                           std::string& out_powers)
{
    std::vector<int> frequencies = {first, second};
    frequencies.insert(frequencies.end(), others.begin(), others.end());
    std::vector<double> power = band_powers(sox_input, frequencies);
    out_powers.clear();
    for (size_t i = 0; i < frequencies.size(); i++)
        out_powers += std::to_string(frequencies[i]) + " Hz: " + std::to_string(power[i]) + "\n";
    double weaker = power[0] < power[1] ? power[0] : power[1];
    double stronger = power[0] < power[1] ? power[1] : power[0];
    if (weaker <= 0 || weaker < stronger / 4)
        return false;
    for (size_t i = 2; i < power.size(); i++)
        if (power[i] * 100 > weaker)
            return false;
    return true;
}
