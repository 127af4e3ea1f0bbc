// Memory of the prompt and tone files held in the audio cache of a running
// daemon: the build's audio set (audio_en, audio_moh) copied into the working
// directory, as 16-bit PCM WAV (as made) or converted to GSM 6.10 WAV (tag
// 49) by sox; two seconds after start-up a timer of the forked daemon asks
// the audio thread for a cached read of every file, and once all are in the
// cache writes the resident size before and after. The goal is an idle
// daemon within 32 MB with the whole set cached.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_daemon.h"
#include "codecs/audio_io.h"
#include "runtime/timeout.h"

namespace {

const int audio_cache_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: the daemon's resident size at most 32 MB with the whole audio set cached. The build's prompt and tone files "
    "(audio_en, audio_moh) in the working directory, as made (16-bit PCM WAV) or converted to GSM 6.10 WAV by sox; a "
    "cached read of every file asked two seconds after start-up. `files`, `set_kb` (the files' bytes on disk), "
    "`cached_kb` (bytes in the cache), `rss_before_kb` and `rss_cached_kb` (VmRSS before the reads and once every "
    "file is cached), `rss_growth_kb`. Time: from the requests until every file was cached."), 0);

// The files of the working directory's audio folders, as the daemon names
// them (relative to its working directory).
std::vector<std::string> audio_names(const std::string& dir)
{
    std::vector<std::string> out;
    for (const char* folder : {"audio_en", "audio_moh"})
        if (DIR* d = opendir((dir + "/" + folder).c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0)
                    out.push_back(std::string(folder) + "/" + name);
            }
            closedir(d);
        }
    return out;
}

// Set before the fork; used in the forked daemon, whose working directory is
// the daemon's.
std::vector<std::string> cached_names;
timeout cache_timer;
long rss_before = 0;
std::chrono::steady_clock::time_point requested;

void write_result(const std::string& text)
{
    std::ofstream("audio-cache-result.tmp") << text;
    rename("audio-cache-result.tmp", "audio-cache-result.txt");
}

void check_cached()
{
    long bytes = 0;
    for (const std::string& name : cached_names) {
        str data;
        if (!audio_cache_data(str(name.c_str()), data)) {
            cache_timer.set(&sip_thread_queue, rtimestamp::from_ms(50), callback(check_cached));
            return;
        }
        bytes += data.length();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - requested).count();
    write_result(std::to_string(rss_before) + " " + std::to_string(bench_resident_kb(getpid())) + " " +
                 std::to_string(bytes) + " " + std::to_string(seconds) + "\n");
}

void cache_every_file()
{
    rss_before = bench_resident_kb(getpid());
    requested = std::chrono::steady_clock::now();
    for (const std::string& name : cached_names)
        request_wav_read(str(name.c_str()), true);
    cache_timer.set(&sip_thread_queue, rtimestamp::from_ms(50), callback(check_cached));
}

void arm_cache_timer()
{
    cache_timer.set(&sip_thread_queue, rtimestamp::from_seconds(2), callback(cache_every_file));
}

long disk_bytes(const std::string& dir, const std::vector<std::string>& names)
{
    long bytes = 0;
    for (const std::string& name : names) {
        std::ifstream in(dir + "/" + name, std::ios::binary | std::ios::ate);
        bytes += (long)in.tellg();
    }
    return bytes;
}

void audio_cache_rss(benchmark::State& state, bool gsm)
{
    bench_daemon d = bench_daemon_dir();
    std::string copy = "cp -r '" + std::string(PBX_BIN_DIR) + "/../audio/.' '" + d.dir + "/'";
    std::string convert = "cd '" + d.dir +
                          "' && for f in audio_en/*.wav audio_moh/*.wav; do sox \"$f\" -e gsm-full-rate g.wav && "
                          "mv g.wav \"$f\" || exit 1; done";
    cached_names = system(copy.c_str()) == 0 ? audio_names(d.dir) : std::vector<std::string>();
    if (cached_names.empty() || (gsm && system(convert.c_str()) != 0)) {
        state.SkipWithError("no audio set (build the audio target)");
        bench_remove_dir(d.dir);
        return;
    }
    long set_bytes = disk_bytes(d.dir, cached_names);
    bench_daemon_start(d, arm_cache_timer);
    std::string result = d.dir + "/audio-cache-result.txt";
    long before = -1, after = -1, bytes = -1;
    double seconds = 0;
    for (int i = 0; i < 3000 && before < 0; i++) {
        std::ifstream in(result);
        if (!(in >> before >> after >> bytes >> seconds)) {
            before = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bench_daemon_stop(d);
    if (before < 0) {
        state.SkipWithError("the forked daemon did not cache the set");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
    state.counters["files"] = (double)cached_names.size();
    state.counters["set_kb"] = (double)set_bytes / 1024;
    state.counters["cached_kb"] = (double)bytes / 1024;
    state.counters["rss_before_kb"] = (double)before;
    state.counters["rss_cached_kb"] = (double)after;
    state.counters["rss_growth_kb"] = (double)(after - before);
}

void BM_audio_cache_rss_pcm(benchmark::State& state)
{
    audio_cache_rss(state, false);
}
BENCHMARK(BM_audio_cache_rss_pcm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_audio_cache_rss_gsm(benchmark::State& state)
{
    audio_cache_rss(state, true);
}
BENCHMARK(BM_audio_cache_rss_gsm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
