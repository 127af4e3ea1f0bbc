// app/mediatool.cpp -- a command-line tool that runs the call ports' in-band
// detectors over a recording, to see what a port would hear in it:
//   mediatool dtmf-detect file.wav    the keys, fax tone, silences heard
//   mediatool tone-detect file.wav    when the hang-up tone flag rises
// The file is 16-bit mono 8 kHz PCM WAV. Each report is one line on standard
// output, "<milliseconds> ms: <what>", the time being the end of the audio
// fed when the detector reported. Exit code 0, or 1 with a line on standard
// error when the arguments or the file are not usable.
// Owns:    nothing global; runs on the process's only thread.
#include <cstdio>
#include <cstring>
#include <string>

#include "media/dtmf.h"
#include "media/tone_detector.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "settings/settings.h"

namespace {

// The detectors are fed 10 ms at a time, as the receive path does.
const int feed_samples = 80;

uint32_t read_le32(const u8* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t read_le16(const u8* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// The samples of a RIFF WAVE text that holds 16-bit mono 8000 Hz PCM: walks
// the chunks, never past the end of the text, and wants "fmt " before
// "data". False with the reason in out_error otherwise.
bool wav_samples(const str& text, str& out_samples, std::string& out_error)
{
    const u8* p = text.bytes();
    int64_t length = text.length();
    if (length < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        out_error = "not a RIFF WAVE file";
        return false;
    }
    bool format_seen = false;
    int64_t at = 12;
    while (at + 8 <= length) {
        int64_t size = read_le32(p + at + 4);
        int64_t body = at + 8;
        if (size > length - body) {
            out_error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (size < 16 || read_le16(p + body) != 1 || read_le16(p + body + 2) != 1 ||
                read_le32(p + body + 4) != 8000 || read_le16(p + body + 14) != 16) {
                out_error = "not 16-bit mono 8000 Hz PCM";
                return false;
            }
            format_seen = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            if (!format_seen) {
                out_error = "data before the format";
                return false;
            }
            out_samples = text.substr((int)body, (int)(size & ~(int64_t)1));
            return true;
        }
        at = body + size + (size & 1);     // chunks are padded to even sizes
    }
    out_error = "no data chunk";
    return false;
}

void report(int samples_fed, const char* what)
{
    std::printf("%d ms: %s\n", samples_fed / 8, what);
}

// Every log line stored since the last call, as reports of this moment.
void report_log_lines(int samples_fed, size_t& shown)
{
    log_mutex.lock();
    size_t index = 0;
    for (const log_entry& e : log_entries) {
        if (index++ < shown)
            continue;
        str text = e.text;
        std::string line = "log: " + std::string(text.data(), (size_t)text.length());
        report(samples_fed, line.c_str());
    }
    shown = index;
    log_mutex.unlock();
}

void run_dtmf(const str& samples)
{
    dtmf_detector detector;
    int total = samples.length() / 2;
    for (int fed = 0; fed < total; fed += feed_samples) {
        int n = total - fed < feed_samples ? total - fed : feed_samples;
        detector.detect(samples.substr(2 * fed, 2 * n));
        for (int i = 0; i < detector.detected.length(); i++) {
            char c = (char)detector.detected.at(i);
            char key[2] = {c, 0};
            report(fed + n, c == ' ' ? "silence" : key);
        }
        detector.detected.clear();
    }
}

void run_tones(const str& samples)
{
    tone_detector detector;
    detector.reset();
    detector.repeat_limit = get_setting(setting_tone_repeat).to_int();
    detector.power_threshold = get_setting(setting_tone_thres).to_int();
    size_t shown = 0;
    int total = samples.length() / 2;
    for (int fed = 0; fed < total && !detector.detected; fed += feed_samples) {
        int n = total - fed < feed_samples ? total - fed : feed_samples;
        detector.detect(samples.substr(2 * fed, 2 * n));
        report_log_lines(fed + n, shown);
        if (detector.detected)
            report(fed + n, "hang-up tone");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "dtmf-detect") != 0 && std::strcmp(argv[1], "tone-detect") != 0)) {
        std::fprintf(stderr, "usage: mediatool dtmf-detect|tone-detect file.wav\n");
        return 1;
    }
    // The built-in settings, as a port has them before pbx.xml changes any.
    for (int id : {setting_dtmf_gain, setting_tone_gain, setting_tone_thres, setting_tone_repeat})
        set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
    // The detectors' own lines (the constant tone) are reports too; they are
    // kept in memory only.
    set_log_file("");
    set_log_level(8);
    set_log_category(2, true);
    log_up = true;

    str text;
    if (read_file_status(str(argv[2]), true, text) != read_ok) {
        std::fprintf(stderr, "mediatool: cannot read %s\n", argv[2]);
        return 1;
    }
    str samples;
    std::string error;
    if (!wav_samples(text, samples, error)) {
        std::fprintf(stderr, "mediatool: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (argv[1][0] == 'd')
        run_dtmf(samples);
    else
        run_tones(samples);
    return 0;
}
