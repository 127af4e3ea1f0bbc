// codecs/transcoder.cpp -- the codec dispatch of a transcoder and the calls
// into libgsm and bcg729.
#include "codecs/transcoder.h"

// Neither library's header declares C linkage for C++.
extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
#include <gsm.h>
}

#include "codecs/codec_table.h"
#include "codecs/g711.h"

namespace {

// Converts between linear samples and codec payloads by choosing a coder from the codec number. A
// conversion runs decode on the source transcoder, then encode on the target, with a temporary
// string of samples between them. The helpers first size the output string from the input length,
// then write into it, passing samples through small arrays where a coder wants int16_t. The
// library coder states stay null until encode or decode needs them, and dropping one is how it is
// reset. GSM alone carries samples from one call to the next, in gsm_waiting and gsm_kept.
const int gsm_frame_samples = 160;
const int gsm_frame_octets = 33;
const int gsm_wav49_octets = 65;        // two frames, the second starting at half an octet
const int g729_frame_samples = 80;
const int g729_frame_octets = 10;
const int g726_bits = 4;                // 32 kbit/s, two code words per octet
const int ten_ms_bytes = 160;           // what a caller taking 10 ms at a time gets

// Built byte by byte, so p needs no alignment and the host's byte order does not matter. Bytes 34
// 12 give 0x1234; ff ff gives 65535, which the cast turns into -1.
int16_t sample_at(const u8* p, int i)
{
    return (int16_t)(p[2 * i] | (p[2 * i + 1] << 8));
}

// Only the low 16 bits of v are stored, low byte first: -2 becomes fe ff.
void put_sample(u8* p, int i, int v)
{
    p[2 * i] = (u8)v;
    p[2 * i + 1] = (u8)(v >> 8);
}

// n counts samples, so the caller must have 2 * n readable bytes at p.
void load_samples(const u8* p, int n, int16_t* out)
{
    for (int i = 0; i < n; i++)
        out[i] = sample_at(p, i);
}

void store_samples(const int16_t* in, int n, u8* p)
{
    for (int i = 0; i < n; i++)
        put_sample(p, i, in[i]);
}

// A string of n bytes for the caller to fill.
u8* sized(str& out, int n)
{
    out = str(nullptr, n);
    // The null for an empty result is never written through, because the callers' loops then run
    // zero times.
    return n > 0 ? (u8*)out.buffer() : nullptr;
}

// n is a number of samples here, but a number of octets in the decoders: 160 samples give 160
// octets, which decode to 320 bytes.
void encode_ulaw(str& out, const u8* in, int n)
{
    u8* p = sized(out, n);
    for (int i = 0; i < n; i++)
        p[i] = g711_ulaw_encode(sample_at(in, i));
}

void encode_alaw(str& out, const u8* in, int n)
{
    u8* p = sized(out, n);
    for (int i = 0; i < n; i++)
        p[i] = g711_alaw_encode(sample_at(in, i));
}

void decode_ulaw(str& out, const u8* in, int n)
{
    u8* p = sized(out, 2 * n);
    for (int i = 0; i < n; i++)
        put_sample(p, i, g711_ulaw_decode(in[i]));
}

void decode_alaw(str& out, const u8* in, int n)
{
    u8* p = sized(out, 2 * n);
    for (int i = 0; i < n; i++)
        put_sample(p, i, g711_alaw_decode(in[i]));
}

// Both code words advance the same adaptive state, so the earlier sample must be coded first.
// Separate statements fix that order; inside one expression it would be left to the compiler.
void encode_g726(str& out, g726_state& state, const u8* in, int n)
{
    // Two samples share an octet, so an odd last one is not coded: 161 samples give 80 octets.
    u8* p = sized(out, n / 2);
    for (int i = 0; i < n / 2; i++) {
        int first = g726_encode(state, sample_at(in, 2 * i));
        int second = g726_encode(state, sample_at(in, 2 * i + 1));
        // Code words 3 and 10 pack to 0xA3.
        p[i] = (u8)(first | (second << 4));       // RFC 3551: first code word in the low bits
    }
}

void decode_g726(str& out, g726_state& state, const u8* in, int n)
{
    // Each octet holds two samples of two bytes: 80 octets become 320 bytes, 20 ms.
    u8* p = sized(out, 4 * n);
    for (int i = 0; i < n; i++) {
        // Low bits first, as the encoder packed them: 0xA3 yields code 3, then code 10.
        put_sample(p, 2 * i, g726_decode(state, in[i] & 15));
        put_sample(p, 2 * i + 1, g726_decode(state, in[i] >> 4));
    }
}

// G.722 in pieces of one 20 ms frame so the samples pass through an aligned buffer.
void encode_g722(str& out, g722_codec& codec, const u8* in, int n)
{
    u8* p = sized(out, n);
    int16_t buffer[gsm_frame_samples];
    for (int done = 0; done < n; done += gsm_frame_samples) {
        // The last piece may be shorter: 400 samples go as 160, 160 and 80. The codec state
        // carries over between pieces, so the cuts do not restart the coder.
        int count = n - done < gsm_frame_samples ? n - done : gsm_frame_samples;
        load_samples(in + 2 * done, count, buffer);
        g722_encode_8k(codec, count, buffer, p + done);
    }
}

void decode_g722(str& out, g722_codec& codec, const u8* in, int n)
{
    u8* p = sized(out, 2 * n);
    int16_t buffer[gsm_frame_samples];
    for (int done = 0; done < n; done += gsm_frame_samples) {
        int count = n - done < gsm_frame_samples ? n - done : gsm_frame_samples;
        g722_decode_8k(codec, count, buffer, in + done);
        // One octet decodes to one 8 kHz sample, so the output offset is twice the input offset.
        store_samples(buffer, count, p + 2 * done);
    }
}

void encode_g729(str& out, bcg729EncoderChannelContextStruct* encoder, const u8* in, int n)
{
    // 200 samples make 2 frames and 20 octets; the other 40 samples are not coded.
    int frames = n / g729_frame_samples;
    u8* p = sized(out, frames * g729_frame_octets);
    int16_t buffer[g729_frame_samples];
    for (int i = 0; i < frames; i++) {
        load_samples(in + 2 * g729_frame_samples * i, g729_frame_samples, buffer);
        // The reported length is not used: encode creates the encoder with voice activity
        // detection off, so each frame fills its 10 octets and the fixed offsets hold.
        uint8_t length = 0;
        bcg729Encoder(encoder, buffer, p + g729_frame_octets * i, &length);
    }
}

// Octets beyond the last whole frame (a 2-octet silence descriptor) are ignored.
void decode_g729(str& out, bcg729DecoderChannelContextStruct* decoder, const u8* in, int n)
{
    int frames = n / g729_frame_octets;
    u8* p = sized(out, 2 * g729_frame_samples * frames);
    int16_t buffer[g729_frame_samples];
    for (int i = 0; i < frames; i++) {
        // The three zeros tell bcg729 that the frame is neither erased, nor a silence descriptor,
        // nor an RFC 3389 payload.
        bcg729Decoder(decoder, in + g729_frame_octets * i, g729_frame_octets, 0, 0, 0, buffer);
        store_samples(buffer, g729_frame_samples, p + 2 * g729_frame_samples * i);
    }
}

} // namespace

transcoder::transcoder()
{
    g726_encoder.reset();
    // reset() keeps the width, so it is set once here and the resets in operator= need not repeat
    // it.
    g726_encoder.set_width(g726_bits);
    g726_decoder.reset();
    g726_decoder.set_width(g726_bits);
    g722.reset();
    create_states();
}

transcoder::~transcoder()
{
    destroy_states();
}

// A member-wise copy would leave two objects owning the same library states, and both destructors
// would free them.
transcoder::transcoder(const transcoder&) : transcoder() {}

transcoder& transcoder::operator=(const transcoder& other)
{
    // Assigning a transcoder to itself leaves its running streams undisturbed.
    if (this != &other) {
        gsm_waiting.clear();
        gsm_kept.clear();
        g726_encoder.reset();
        g726_decoder.reset();
        g722.reset();
        reset_codecs();
    }
    return *this;
}

// A coder state is made on its first use: most calls never code GSM or
// G.729A, and every call resets its transcoders, so making the four states
// up front cost each call set-up eight heap calls for nothing. A state made
// later is the same fresh state the reset would have made.
void transcoder::create_states()
{
    // The old pointers are overwritten without being freed, so this belongs only where no state
    // exists yet, as in the constructor.
    gsm_decoder = nullptr;
    gsm_encoder = nullptr;
    g729_encoder = nullptr;
    g729_decoder = nullptr;
}

void transcoder::destroy_states()
{
    // Each pointer is null once its state is freed, so a second call finds nothing to free.
    reset_encoder(codec_gsm);
    reset_encoder(codec_g729);
    if (gsm_decoder)
        gsm_destroy(gsm_decoder);
    if (g729_decoder)
        closeBcg729DecoderChannel(g729_decoder);
    gsm_decoder = nullptr;
    g729_decoder = nullptr;
}

void transcoder::reset_codecs()
{
    destroy_states();
}

void transcoder::reset_encoder(int codec)
{
    if (codec == codec_gsm && gsm_encoder) {
        gsm_destroy(gsm_encoder);
        gsm_encoder = nullptr;
    } else if (codec == codec_g729 && g729_encoder) {
        closeBcg729EncoderChannel(g729_encoder);
        g729_encoder = nullptr;
    }
}

void transcoder::encode(str& out, int codec, const str& samples)
{
    int n = samples.length() / 2;
    const u8* in = samples.bytes();
    if (codec == codec_gsm) {
        gsm_waiting.append(samples.data(), 2 * n);
        // With nothing waiting, 200 samples give one frame of 33 octets and leave 40 samples; the
        // next 120 complete another frame. Too few samples give an empty payload.
        int frames = gsm_waiting.length() / (2 * gsm_frame_samples);
        u8* p = sized(out, frames * gsm_frame_octets);
        gsm_signal buffer[gsm_frame_samples];
        // Taken after the append, which may move the string's storage.
        const u8* waiting = gsm_waiting.bytes();
        if (frames > 0 && !gsm_encoder)
            gsm_encoder = gsm_create();
        for (int i = 0; i < frames; i++) {
            load_samples(waiting + 2 * gsm_frame_samples * i, gsm_frame_samples, buffer);
            gsm_encode(gsm_encoder, buffer, p + gsm_frame_octets * i);
        }
        gsm_waiting = gsm_waiting.substr(2 * gsm_frame_samples * frames);
        return;
    }
    if (codec == codec_g722) {
        encode_g722(out, g722, in, n);
        return;
    }
    // Samples left over from GSM must not be joined to a later GSM stream after another codec was
    // used. GSM and G.722 have returned before this point.
    gsm_waiting.clear();
    if (codec == codec_linear)
        out = samples;
    else if (codec == codec_g729) {
        if (!g729_encoder)
            g729_encoder = initBcg729EncoderChannel(0);
        encode_g729(out, g729_encoder, in, n);
    }
    else if (codec == codec_alaw)
        encode_alaw(out, in, n);
    else if (codec == codec_g726)
        encode_g726(out, g726_encoder, in, n);
    else if (codec == codec_cn)
        out.clear();
    else
        encode_ulaw(out, in, n);
}

void transcoder::decode_gsm(str& out, const str& payload, bool take_all)
{
    int length = payload.length();
    if (length > 0) {
        const u8* in = payload.bytes();
        bool plain = length % gsm_frame_octets == 0;
        // A length that is no multiple of 33 is read as WAV49 blocks: 65 octets give 2 frames, 40
        // octets give none.
        int frames = plain ? length / gsm_frame_octets : 2 * (length / gsm_wav49_octets);
        // gsm_kept is replaced, not extended, so samples of the previous payload not yet handed
        // out are lost. A caller taking 10 ms at a time must drain them with empty payloads first.
        u8* p = sized(gsm_kept, 2 * gsm_frame_samples * frames);
        int wav49 = plain ? 0 : 1;
        if (!gsm_decoder)
            gsm_decoder = gsm_create();
        // Set for each payload, because the same decoder may have served the other framing before.
        gsm_option(gsm_decoder, GSM_OPT_WAV49, &wav49);
        gsm_signal buffer[gsm_frame_samples];
        // In WAV49 framing, frame 3 starts at 65 + 33 = 98.
        for (int i = 0; i < frames; i++) {
            // WAV49: the second frame of a block starts in the middle of octet 32.
            const u8* frame = plain ? in + gsm_frame_octets * i
                                    : in + gsm_wav49_octets * (i / 2) + gsm_frame_octets * (i % 2);
            if (gsm_decode(gsm_decoder, (gsm_byte*)frame, buffer) < 0) {
                for (gsm_signal& s : buffer)
                    s = 0;      // a plain frame without the GSM signature: silence
            }
            store_samples(buffer, gsm_frame_samples, p + 2 * gsm_frame_samples * i);
        }
    }
    // One GSM frame decodes to 320 bytes: the first call hands out 160, and the next, with an
    // empty payload, the other 160.
    if (take_all || gsm_kept.length() <= ten_ms_bytes) {
        out = gsm_kept;
        gsm_kept.clear();
    } else {
        out = gsm_kept.left(ten_ms_bytes);
        gsm_kept = gsm_kept.substr(ten_ms_bytes);
    }
}

void transcoder::decode(str& out, int codec, const str& payload, bool take_all)
{
    int n = payload.length();
    const u8* in = payload.bytes();
    if (codec == codec_linear)
        out = payload;
    else if (codec == codec_gsm)
        decode_gsm(out, payload, take_all);
    else if (codec == codec_g729) {
        if (!g729_decoder)
            g729_decoder = initBcg729DecoderChannel();
        decode_g729(out, g729_decoder, in, n);
    }
    else if (codec == codec_alaw)
        decode_alaw(out, in, n);
    else if (codec == codec_g726)
        decode_g726(out, g726_decoder, in, n);
    else if (codec == codec_g722)
        decode_g722(out, g722, in, n);
    else if (codec == codec_cn)
        out.clear();
    else
        decode_ulaw(out, in, n);
}

void transcoder_convert(str& out, transcoder& from, int from_codec, const str& payload,
                        transcoder& to, int to_codec)
{
    str samples;
    // Taking all samples leaves nothing behind in from. The result can still be empty: 80 samples
    // going to GSM wait in to until 80 more arrive.
    from.decode(samples, from_codec, payload, true);
    to.encode(out, to_codec, samples);
}
