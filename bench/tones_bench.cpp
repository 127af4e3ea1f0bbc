// In-band detection per port: one iteration is one second of a port's
// received audio fed 10 ms at a time, as the receive path does. The counter
// share_512_ports is the share of one core that 512 ports listening at once
// would take (1.0 is a whole core). spandsp's DTMF receiver hearing the same
// second is the peer of our DTMF detector.
#include <benchmark/benchmark.h>

#include <spandsp.h>

#include <cmath>
#include <vector>

#include "media/dtmf.h"
#include "media/tone_detector.h"
#include "settings/settings.h"

namespace {

const int second = 8000;
const int ten_ms = 80;

void builtin_gains()
{
    for (int id : {setting_dtmf_gain, setting_tone_gain, setting_tone_thres, setting_tone_repeat})
        set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
}

// Keys of 100 ms with 100 ms pauses, at about -16 dBFS a tone.
std::vector<int16_t> keys_second()
{
    const int pairs[5][2] = {{697, 1209}, {770, 1336}, {852, 1477}, {941, 1336}, {697, 1633}};
    std::vector<int16_t> out(second, 0);
    for (int k = 0; k < 5; k++)
        for (int i = 0; i < 800; i++) {
            double t = i / 8000.0;
            out[k * 1600 + i] = (int16_t)(5000 * std::sin(2 * M_PI * pairs[k][0] * t) +
                                          5000 * std::sin(2 * M_PI * pairs[k][1] * t));
        }
    return out;
}

// Dial tone: decided every block, never raising the flag.
std::vector<int16_t> dial_tone_second()
{
    std::vector<int16_t> out(second);
    for (int i = 0; i < second; i++)
        out[i] = (int16_t)(6000 * std::sin(2 * M_PI * 350 * i / 8000.0) + 6000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    return out;
}

std::vector<str> in_packets(const std::vector<int16_t>& samples)
{
    std::vector<str> packets;
    for (size_t at = 0; at < samples.size(); at += ten_ms)
        packets.emplace_back(samples.data() + at, 2 * ten_ms);
    return packets;
}

void count_port_seconds(benchmark::State& state)
{
    state.counters["share_512_ports"] =
        benchmark::Counter((double)state.iterations() / 512.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_dtmf_detect(benchmark::State& state)
{
    builtin_gains();
    std::vector<str> packets = in_packets(keys_second());
    dtmf_detector detector;
    for (auto _ : state) {
        for (const str& p : packets)
            detector.detect(p);
        benchmark::DoNotOptimize(detector.detected.length());
        detector.detected.clear();
    }
    count_port_seconds(state);
}
BENCHMARK(BM_dtmf_detect);

void BM_dtmf_detect_peer(benchmark::State& state)
{
    std::vector<int16_t> samples = keys_second();
    dtmf_rx_state_t* rx = dtmf_rx_init(nullptr, nullptr, nullptr);
    char digits[32];
    for (auto _ : state) {
        for (int at = 0; at < second; at += ten_ms)
            dtmf_rx(rx, samples.data() + at, ten_ms);
        benchmark::DoNotOptimize(dtmf_rx_get(rx, digits, sizeof digits - 1));
    }
    dtmf_rx_free(rx);
    count_port_seconds(state);
}
BENCHMARK(BM_dtmf_detect_peer);

void BM_tone_detect(benchmark::State& state)
{
    builtin_gains();
    std::vector<str> packets = in_packets(dial_tone_second());
    tone_detector detector;
    detector.reset();
    for (auto _ : state) {
        for (const str& p : packets)
            detector.detect(p);
        benchmark::DoNotOptimize(detector.detected);
    }
    if (detector.detected)
        state.SkipWithError("the dial tone raised the flag");
    count_port_seconds(state);
}
BENCHMARK(BM_tone_detect);

// Sending keys in-band: 100 blocks of 10 ms.
void BM_dtmf_generate(benchmark::State& state)
{
    dtmf_generator generator;
    int key = 0;
    for (auto _ : state) {
        for (int b = 0; b < 100; b++)
            benchmark::DoNotOptimize(generator.generate(key).length());
        key = (key + 1) % dtmf_key_count;
    }
    count_port_seconds(state);
}
BENCHMARK(BM_dtmf_generate);

}  // namespace
