// tests/codecs/audio_tools.cpp -- helpers of the codec tests (see audio_tools.h).
#include "audio_tools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Supplies the codec tests with scratch files, tool runs, sample conversions and a quality
// measure. A scratch_dir has to outlive the work done in it: run_tool logs there, and
// sox_test_signal writes each piece there before reading it back. Samples are put together and
// taken apart byte by byte, low byte first, so files and str values have the same layout on any
// host.
scratch_dir::scratch_dir()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/pbx-codecs-XXXXXX";
    char* made = mkdtemp(name);
    path = made ? made : "/tmp";
}

scratch_dir::~scratch_dir()
{
    // When mkdtemp failed, path is the shared /tmp itself, which must not be removed.
    if (path != "/tmp")
        std::system(("rm -rf '" + path + "'").c_str());
}

int run_tool(const scratch_dir& dir, const std::string& command)
{
    std::string full = command + " >>'" + dir.file("tools.log") + "' 2>&1";
    int status = std::system(full.c_str());
    // system() returns a wait status, not an exit code. A command ended by a signal gives -1, so
    // comparing with 0 still shows the failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error; callers notice it by the
    // size.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

std::vector<int16_t> read_samples(const std::string& path)
{
    std::vector<uint8_t> bytes = read_bytes(path);
    // An odd last byte is dropped. For the rest, bytes 0x18 0xFC make 0xFC18, which is -1000.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = (int16_t)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

bool write_samples(const std::string& path, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); i++) {
        bytes[2 * i] = (uint8_t)samples[i];
        bytes[2 * i + 1] = (uint8_t)(samples[i] >> 8);
    }
    return write_bytes(path, bytes);
}

std::vector<int16_t> sox_test_signal(const scratch_dir& dir, int rate)
{
    const char* pieces[] = {"sine 300", "sine 800", "sine 1500", "sine 2400", "sine 200-3400"};
    std::vector<int16_t> signal;
    int n = 0;
    for (const char* piece : pieces) {
        std::string name = dir.file("piece" + std::to_string(n++) + ".raw");
        // -D turns dithering off, so each run gives the same samples. At 8000 Hz a piece has 4000
        // samples and the whole signal 20000.
        std::string command = "sox -D -n -r " + std::to_string(rate) +
                              " -c 1 -b 16 -e signed-integer -t raw '" + name + "' synth 0.5 " +
                              piece + " vol 0.5";
        if (run_tool(dir, command) != 0)
            return {};
        std::vector<int16_t> samples = read_samples(name);
        signal.insert(signal.end(), samples.begin(), samples.end());
    }
    return signal;
}

double snr_db(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded,
              int max_delay, int skip)
{
    // Returned unchanged when no delay has any signal to compare, as with empty or silent input.
    double best = -1000;
    for (int delay = 0; delay <= max_delay; delay++) {
        double signal = 0, noise = 0;
        // decoded is read delay samples later than original, and the sum ends where either one
        // runs out.
        for (size_t i = (size_t)skip; i < original.size() && i + delay < decoded.size(); i++) {
            double s = original[i];
            double e = decoded[i + delay] - s;
            signal += s * s;
            noise += e * e;
        }
        if (signal <= 0)
            continue;
        // An exact match has no noise to divide by and counts as 200 dB. Noise at a tenth of the
        // signal's amplitude gives 20 dB.
        double value = noise <= 0 ? 200.0 : 10.0 * std::log10(signal / noise);
        if (value > best)
            best = value;
    }
    return best;
}

str to_str(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); i++) {
        bytes[2 * i] = (uint8_t)samples[i];
        bytes[2 * i + 1] = (uint8_t)(samples[i] >> 8);
    }
    return to_str(bytes);
}

std::vector<int16_t> to_samples(const str& bytes)
{
    std::vector<int16_t> samples((size_t)bytes.length() / 2);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = (int16_t)(bytes.at((int)(2 * i)) | (bytes.at((int)(2 * i + 1)) << 8));
    return samples;
}

str to_str(const std::vector<uint8_t>& bytes)
{
    return str(bytes.data(), (int)bytes.size());
}

std::vector<uint8_t> to_bytes(const str& s)
{
    return std::vector<uint8_t>(s.bytes(), s.bytes() + s.length());
}
