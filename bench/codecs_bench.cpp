// Codecs: coding and decoding one 20 ms frame (160 samples) through the
// transcoder, against spandsp doing the same work; GSM and G.729A through their
// libraries; and how many G.711 <-> G.729A channel pairs one core sustains.
#include <benchmark/benchmark.h>

#include <spandsp.h>

#include <cmath>
#include <vector>

#include "codecs/codec_table.h"
#include "codecs/transcoder.h"

namespace {

// Times one 20 ms frame per iteration through the transcoder and, for all codecs but G.729A,
// through a spandsp peer in the same run. The transcoder side goes through encode_frames and
// decode_frames, which take their input from frame_str, and that builds the codec table before the
// first coding call. The peers start from the same signal generator but hold their samples in
// plain arrays and call spandsp themselves. Signals, coder states and packets to decode are
// prepared before each timed loop, so only the coding itself is measured. The last benchmark
// converts in both directions between two legs and turns its speed into a number of channel pairs.
const int frame_samples = 160;

// Built on first use: a static object here could run before the table's maps exist.
void build_table()
{
    static bool built = false;
    if (!built)
        build_codec_table(str("0 8 3 18 2 9"));
    // Set after the call, so later callers skip the build and the table is built once for the
    // whole process, however many benchmarks ask for it.
    built = true;
}

// Sum of three sines with steps in radians per sample: at 8 kHz, 0.2 is about 255 Hz, 1.3 about
// 1655 Hz and 2.9 about 3690 Hz. The peaks add up to at most 9500, well inside int16_t, so the
// cast cannot overflow. The same formula gives every caller the same samples, which keeps a codec
// and its peer on equal input.
std::vector<int16_t> speech_band_signal(int n)
{
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; i++)
        samples[i] = (int16_t)(6000 * std::sin(i * 0.2) + 3000 * std::sin(i * 1.3) + 500 * std::sin(i * 2.9));
    return samples;
}

// The frame as a byte string: 160 samples of two bytes make 320 bytes. Building the table here
// means a benchmark that gets its input from this function needs no set-up call of its own.
str frame_str()
{
    build_table();
    std::vector<int16_t> s = speech_band_signal(frame_samples);
    return str(s.data(), 2 * frame_samples);
}

void encode_frames(benchmark::State& state, int codec)
{
    // One transcoder serves all iterations, so what it sets up on first use is spread over the run
    // and coder state carries on from frame to frame, as in a call.
    transcoder t;
    str samples = frame_str();
    str out;
    for (auto _ : state) {
        t.encode(out, codec, samples);
        benchmark::DoNotOptimize(out.block);
    }
}

void decode_frames(benchmark::State& state, int codec)
{
    transcoder t;
    str payload;
    // The packet to decode comes from the same transcoder, before timing starts; frame_str runs as
    // an argument, so the table exists by the time encode is entered.
    t.encode(payload, codec, frame_str());
    str out;
    for (auto _ : state) {
        t.decode(out, codec, payload, true);
        benchmark::DoNotOptimize(out.block);
    }
}

// One thin function per codec and direction, since BENCHMARK registers a function under its own
// name and the codec has to be fixed inside it.
void BM_g711_ulaw_encode(benchmark::State& state) { encode_frames(state, codec_ulaw); }
void BM_g711_ulaw_decode(benchmark::State& state) { decode_frames(state, codec_ulaw); }
void BM_g711_alaw_encode(benchmark::State& state) { encode_frames(state, codec_alaw); }
void BM_g711_alaw_decode(benchmark::State& state) { decode_frames(state, codec_alaw); }
void BM_g726_encode(benchmark::State& state) { encode_frames(state, codec_g726); }
void BM_g726_decode(benchmark::State& state) { decode_frames(state, codec_g726); }
void BM_g722_encode(benchmark::State& state) { encode_frames(state, codec_g722); }
void BM_g722_decode(benchmark::State& state) { decode_frames(state, codec_g722); }
void BM_gsm_encode(benchmark::State& state) { encode_frames(state, codec_gsm); }
void BM_gsm_decode(benchmark::State& state) { decode_frames(state, codec_gsm); }
void BM_g729_encode(benchmark::State& state) { encode_frames(state, codec_g729); }
void BM_g729_decode(benchmark::State& state) { decode_frames(state, codec_g729); }

// spandsp peers, into a fixed buffer.
void BM_g711_ulaw_encode_peer(benchmark::State& state)
{
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t out[frame_samples];
    for (auto _ : state) {
        for (int i = 0; i < frame_samples; i++)
            out[i] = linear_to_ulaw(in[i]);
        // Makes the array count as used; without it the compiler could drop the whole loop, as
        // nothing reads the codes.
        benchmark::DoNotOptimize(out);
    }
}

void BM_g711_ulaw_decode_peer(benchmark::State& state)
{
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t codes[frame_samples];
    int16_t out[frame_samples];
    // Coded once outside the timed loop, so only the way back to linear is measured.
    for (int i = 0; i < frame_samples; i++)
        codes[i] = linear_to_ulaw(in[i]);
    for (auto _ : state) {
        for (int i = 0; i < frame_samples; i++)
            out[i] = ulaw_to_linear(codes[i]);
        benchmark::DoNotOptimize(out);
    }
}

void BM_g711_alaw_encode_peer(benchmark::State& state)
{
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t out[frame_samples];
    for (auto _ : state) {
        for (int i = 0; i < frame_samples; i++)
            out[i] = linear_to_alaw(in[i]);
        benchmark::DoNotOptimize(out);
    }
}

void BM_g711_alaw_decode_peer(benchmark::State& state)
{
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t codes[frame_samples];
    int16_t out[frame_samples];
    for (int i = 0; i < frame_samples; i++)
        codes[i] = linear_to_alaw(in[i]);
    for (auto _ : state) {
        for (int i = 0; i < frame_samples; i++)
            out[i] = alaw_to_linear(codes[i]);
        benchmark::DoNotOptimize(out);
    }
}

void BM_g726_encode_peer(benchmark::State& state)
{
    // At 32 kbit/s each sample becomes 4 bits; packed, a frame of 160 samples takes 80 octets, so
    // the 160 octet buffer has room to spare.
    g726_state_t* s = g726_init(nullptr, 32000, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t out[frame_samples];
    for (auto _ : state) {
        benchmark::DoNotOptimize(g726_encode(s, out, in.data(), frame_samples));
        benchmark::DoNotOptimize(out);
    }
    g726_free(s);
}

void BM_g726_decode_peer(benchmark::State& state)
{
    g726_state_t* s = g726_init(nullptr, 32000, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t codes[frame_samples];
    // The decoder must be given the octets really written, not the size of the buffer.
    int octets = g726_encode(s, codes, in.data(), frame_samples);
    int16_t out[frame_samples];
    for (auto _ : state) {
        benchmark::DoNotOptimize(g726_decode(s, out, codes, octets));
        benchmark::DoNotOptimize(out);
    }
    g726_free(s);
}

// spandsp at 16 kHz: the same coder work as our 8 kHz wrapper (160 octets a frame).
void BM_g722_encode_peer(benchmark::State& state)
{
    g722_encode_state_t* s = g722_encode_init(nullptr, 64000, 0);
    // At 16 kHz, 20 ms is 320 samples; G.722 at 64 kbit/s codes two samples per octet, which gives
    // the 160 octets of the output buffer.
    std::vector<int16_t> in = speech_band_signal(2 * frame_samples);
    uint8_t out[frame_samples];
    for (auto _ : state) {
        benchmark::DoNotOptimize(g722_encode(s, out, in.data(), 2 * frame_samples));
        benchmark::DoNotOptimize(out);
    }
    g722_encode_free(s);
}

void BM_g722_decode_peer(benchmark::State& state)
{
    g722_encode_state_t* e = g722_encode_init(nullptr, 64000, 0);
    std::vector<int16_t> in = speech_band_signal(2 * frame_samples);
    uint8_t codes[frame_samples];
    g722_encode(e, codes, in.data(), 2 * frame_samples);
    // The encoder is needed only for the packet, so it is released before the decoder is created.
    g722_encode_free(e);
    g722_decode_state_t* s = g722_decode_init(nullptr, 64000, 0);
    // Decoding 160 octets gives 320 samples again, hence twice the frame size.
    int16_t out[2 * frame_samples];
    for (auto _ : state) {
        benchmark::DoNotOptimize(g722_decode(s, out, codes, frame_samples));
        benchmark::DoNotOptimize(out);
    }
    g722_decode_free(s);
}

void BM_gsm_encode_peer(benchmark::State& state)
{
    gsm0610_state_t* s = gsm0610_init(nullptr, GSM0610_PACKING_VOIP);
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    // The VoIP packing puts a frame of 160 samples in 33 octets; this holds two.
    uint8_t out[66];
    for (auto _ : state) {
        benchmark::DoNotOptimize(gsm0610_encode(s, out, in.data(), frame_samples));
        benchmark::DoNotOptimize(out);
    }
    gsm0610_free(s);
}

void BM_gsm_decode_peer(benchmark::State& state)
{
    gsm0610_state_t* s = gsm0610_init(nullptr, GSM0610_PACKING_VOIP);
    std::vector<int16_t> in = speech_band_signal(frame_samples);
    uint8_t codes[66];
    int octets = gsm0610_encode(s, codes, in.data(), frame_samples);
    int16_t out[2 * frame_samples];
    for (auto _ : state) {
        benchmark::DoNotOptimize(gsm0610_decode(s, out, codes, octets));
        benchmark::DoNotOptimize(out);
    }
    gsm0610_free(s);
}

// One channel pair for 20 ms: a G.711 leg's packet converted to G.729A for the
// other leg, and that leg's G.729A packet converted back to G.711. The counter
// "pairs" is how many such pairs one core keeps up with in real time.
void BM_transcode_ulaw_g729_pair(benchmark::State& state)
{
    // Each leg keeps its own transcoder through both directions, so its coder state lasts over the
    // iterations; a third one makes the packets, leaving the legs' state untouched before timing.
    transcoder ulaw_leg, g729_leg, source;
    str ulaw_packet, g729_packet, out;
    source.encode(ulaw_packet, codec_ulaw, frame_str());
    source.encode(g729_packet, codec_g729, frame_str());
    for (auto _ : state) {
        transcoder_convert(out, ulaw_leg, codec_ulaw, ulaw_packet, g729_leg, codec_g729);
        benchmark::DoNotOptimize(out.block);
        transcoder_convert(out, g729_leg, codec_g729, g729_packet, ulaw_leg, codec_ulaw);
        benchmark::DoNotOptimize(out.block);
    }
    // Each iteration handles 20 ms of both directions, and kIsRate divides the sum by the measured
    // time. If an iteration took 50 microseconds, the counter would read 0.020 / 0.00005 = 400
    // pairs.
    state.counters["pairs"] = benchmark::Counter((double)state.iterations() * 0.020, benchmark::Counter::kIsRate);
}

} // namespace

// Registered with each peer right after its codec, so the two figures stand next to each other in
// the output.
BENCHMARK(BM_g711_ulaw_encode);
BENCHMARK(BM_g711_ulaw_encode_peer);
BENCHMARK(BM_g711_ulaw_decode);
BENCHMARK(BM_g711_ulaw_decode_peer);
BENCHMARK(BM_g711_alaw_encode);
BENCHMARK(BM_g711_alaw_encode_peer);
BENCHMARK(BM_g711_alaw_decode);
BENCHMARK(BM_g711_alaw_decode_peer);
BENCHMARK(BM_g726_encode);
BENCHMARK(BM_g726_encode_peer);
BENCHMARK(BM_g726_decode);
BENCHMARK(BM_g726_decode_peer);
BENCHMARK(BM_g722_encode);
BENCHMARK(BM_g722_encode_peer);
BENCHMARK(BM_g722_decode);
BENCHMARK(BM_g722_decode_peer);
BENCHMARK(BM_gsm_encode);
BENCHMARK(BM_gsm_encode_peer);
BENCHMARK(BM_gsm_decode);
BENCHMARK(BM_gsm_decode_peer);
BENCHMARK(BM_g729_encode);
BENCHMARK(BM_g729_decode);
BENCHMARK(BM_transcode_ulaw_g729_pair);
