// codecs/wav_linear.cpp -- a WAV file decoded to 16-bit PCM (see the header).
#include "codecs/wav_linear.h"

#include <gsm.h>

#include "codecs/g711.h"
#include "codecs/wav_file.h"

namespace {

// The format tag and the data of the file; false when either is missing.
bool find_format_and_data(const str& file, int& out_format, str& out_data)
{
    if (!wav_is_riff_wave(file))
        return false;
    bool fmt_seen = false, data_seen = false;
    wav_chunk c;
    // The walk ends once both chunks are found, and the first of each kind counts.
    for (int64_t at = 12; !(fmt_seen && data_seen); at = wav_chunk_next(c)) {
        if (!wav_chunk_at(file, at, c)) {
            // A recording whose sizes were never filled in claims more data
            // than the file holds: take what is there.
            if (!data_seen && at + 8 <= file.length() && file.substr((int)at, 4) == "data") {
                data_seen = true;
                // This ends the walk, so the format must have come before such a data chunk.
                out_data = file.substr((int)at + 8);
            }
            break;
        }
        // Two bytes are needed for the tag; a shorter chunk is passed over.
        if (c.id == "fmt " && c.length >= 2 && !fmt_seen) {
            fmt_seen = true;
            out_format = wav_le16(file, c.body);
        } else if (c.id == "data" && !data_seen) {
            data_seen = true;
            out_data = file.substr(c.body, (int)c.length);
        }
    }
    return fmt_seen && data_seen;
}

void put_linear_sample(char* p, int16_t sample)
{
    p[0] = (char)(sample & 0xff);
    p[1] = (char)((sample >> 8) & 0xff);
}

str g711_to_linear(const str& data, bool ulaw)
{
    str out(nullptr, 2 * data.length());
    char* p = out.buffer();
    const u8* in = data.bytes();
    for (int i = 0; i < data.length(); i++)
        put_linear_sample(p + 2 * i, ulaw ? g711_ulaw_decode(in[i]) : g711_alaw_decode(in[i]));
    return out;
}

// WAV49: each 65-byte block holds two frames, the second starting at byte 33.
str gsm_to_linear(const str& data)
{
    // 200 octets hold 3 blocks, giving 960 samples in 1920 bytes; the last 5 octets are not
    // decoded.
    int blocks = data.length() / wav_gsm_block_octets;
    str out(nullptr, 2 * wav_gsm_block_samples * blocks);
    char* p = out.buffer();
    gsm decoder = gsm_create();
    int one = 1;
    // Must precede the first decode: without it libgsm expects 33-octet frames with a signature.
    gsm_option(decoder, GSM_OPT_WAV49, &one);
    gsm_byte frame[wav_gsm_block_octets];
    gsm_signal samples[wav_gsm_block_samples];
    for (int b = 0; b < blocks; b++) {
        const u8* block = data.bytes() + b * wav_gsm_block_octets;
        for (int i = 0; i < wav_gsm_block_octets; i++)
            frame[i] = (gsm_byte)block[i];
        gsm_decode(decoder, frame, samples);
        // The two frames share octet 32. The first call keeps its half of that octet in the
        // decoder, so the second starts at 33 and must follow directly.
        gsm_decode(decoder, frame + 33, samples + 160);
        for (int i = 0; i < wav_gsm_block_samples; i++)
            put_linear_sample(p + 2 * (b * wav_gsm_block_samples + i), samples[i]);
    }
    gsm_destroy(decoder);
    return out;
}

} // namespace

bool wav_to_linear(const str& file, str& out)
{
    // Emptied first so that each false return leaves it empty; file and out must therefore be
    // different strings.
    out = str();
    int format = 0;
    str data;
    if (!find_format_and_data(file, format, data))
        return false;
    // PCM loses an odd last byte, half a sample: 321 bytes become 320.
    str samples;
    if (format == wav_format_pcm)
        samples = data.left(data.length() & ~1);
    else if (format == wav_format_ulaw || format == wav_format_alaw)
        samples = g711_to_linear(data, format == wav_format_ulaw);
    else if (format == wav_format_gsm)
        samples = gsm_to_linear(data);
    else
        return false;
    // The sizes come from the decoded samples, not from the file's own header, so they match what
    // follows. The 0 is unused, as the PCM header has no fact chunk.
    out = wav_recording_header(wav_format_pcm, samples.length(), 0) + samples;
    return true;
}
