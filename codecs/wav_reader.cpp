// codecs/wav_reader.cpp -- playing a WAV file out of the audio cache.
#include "codecs/wav_reader.h"

#include <gsm.h>

#include "codecs/audio_io.h"
#include "codecs/g711.h"
#include "codecs/wav_file.h"
#include "runtime/log.h"

// Plays audio from the cache in pieces of 16-bit samples, through counted handles that share one
// reader. Opening only requests the file; read() looks for it on each call and returns zeros until
// the header can be parsed, then branches on the format. The position counts octets inside the
// data chunk and moves by the step, where 0 pauses and a negative value runs backwards. Zeros
// therefore mean waiting or paused, while an empty string means that no full piece could be had.
wav_reader::~wav_reader()
{
    if (gsm)
        gsm_destroy(gsm);
}

// A fresh WAV49 decoder: the option makes libgsm take the two frames of a
// block at their half-octet boundary.
static gsm_state* wav_gsm_new()
{
    gsm_state* g = gsm_create();
    int one = 1;
    gsm_option(g, GSM_OPT_WAV49, &one);
    return g;
}

bool wav_silence_name(const str& name, int& out_tenths)
{
    // Six digits keep N * 1600 inside an int.
    if (name.length() <= 5 || name.length() > 11 || name.left(5) != "space")
        return false;
    str number = name.substr(5);
    if (!number.is_number())
        return false;
    out_tenths = number.to_int();
    // "space15" means 1.5 seconds. "space0" is refused here, and open() then treats it as a file
    // name.
    return out_tenths >= 1;
}

// The copy shares position, decoder and leftover samples with the original; only the step is also
// held per handle.
wav_reader_ref::wav_reader_ref(const wav_reader_ref& other) : reader(other.reader), step(other.step)
{
    if (reader)
        reader->refs++;
}

wav_reader_ref& wav_reader_ref::operator=(const wav_reader_ref& other)
{
    if (this == &other)
        return *this;
    // Counted up before the release, so the count cannot reach zero in between when both handles
    // already share the reader.
    if (other.reader)
        other.reader->refs++;
    release();
    reader = other.reader;
    step = other.step;
    return *this;
}

void wav_reader_ref::release()
{
    wav_reader* r = reader;
    reader = nullptr;
    if (!r || --r->refs > 0)
        return;
    // A silence reader has no name, as it never requested a file, so there is nothing to close.
    if (!r->name.empty())
        request_wav_close(r->name);
    delete r;
}

void wav_reader_ref::open(const str& name, bool cached)
{
    // The old reader goes first, so an empty name leaves the handle without one.
    release();
    if (name.empty()) {
        if (log_enabled(2, 1))
            log_message(2, 1, "Trying to open file without filename", str::null);
        return;
    }
    reader = new wav_reader;
    int tenths;
    if (wav_silence_name(name, tenths)) {
        // Marks the header as done, so read() never looks for this name in the cache.
        reader->state = 1;
        reader->format = wav_format_silence;
        // A tenth of a second is 800 samples of 2 bytes: 15 tenths make 24000 bytes.
        reader->data_length = reader->end = tenths * 1600;
        return;
    }
    reader->name = name;
    request_wav_read(name, cached);
}

// The header, once the cache holds the file: format and data chunk. A file
// that could not be read, is not RIFF/WAVE or has no data chunk stays loaded
// with nothing to play.
static void wav_read_header(wav_reader& r, int handle_step)
{
    // Not in the cache yet: state stays 0 and the next read tries again.
    str file;
    if (!audio_cache_data(r.name, file))
        return;
    // Set before the checks, so an unusable file is not parsed again on each read.
    r.state = 1;
    if (!wav_is_riff_wave(file))
        return;
    bool fmt_seen = false, data_seen = false;
    wav_chunk c;
    for (int64_t at = 12; !(fmt_seen && data_seen) && wav_chunk_at(file, at, c); at = wav_chunk_next(c)) {
        if (c.id == "fmt " && c.length > 0) {
            fmt_seen = true;
            str body = file.substr(c.body, (int)c.length);
            r.format = body.at(0);
            // A second format chunk cannot come here, but a decoder already present is kept rather
            // than leaked.
            if (r.format == wav_format_gsm && !r.gsm)
                r.gsm = wav_gsm_new();
            // A wrong channel count or rate is only logged; playing goes on.
            if (body.at(2) != 1 && log_enabled(2, 2))
                log_message(2, 2, str::format("WAV: File %s has %d channels (should be 1)", r.name, body.at(2)),
                            str::null);
            int rate = wav_le16(body, 4);
            if (rate != 8000 && log_enabled(2, 2))
                log_message(2, 2, str::format("WAV: File %s has a sampling rate of %d (should be 8000)", r.name, rate),
                            str::null);
        } else if (c.id == "data") {
            data_seen = true;
            r.data_offset = c.body;
            r.position = 0;
            r.step = handle_step;
            r.data_length = r.end = (int)c.length;
        }
    }
}

// Moves the position by step * amount; before the start the reader pauses.
static void wav_advance(wav_reader& r, int amount)
{
    // Step 2 with 160 octets moves on by 320. Step -1 with 320 from position 160 would reach -160,
    // so the position becomes 0 and reads give zeros until set_speed is called.
    r.position += r.step * amount;
    if (r.position < 0) {
        r.position = 0;
        r.step = 0;
    }
}

static str wav_read_gsm(wav_reader& r, int n)
{
    // A block decodes to 640 bytes, so reads of 320 bytes fetch a block on every second call.
    while (r.decoded.length() < n) {
        str block;
        audio_cache_fetch(r.name, r.data_offset + r.position, wav_gsm_block_octets, block);
        // Neither the position nor the samples already decoded change, so a later call can carry
        // on from here.
        if (block.length() < wav_gsm_block_octets)
            return str();
        wav_advance(r, wav_gsm_block_octets);
        gsm_signal samples[wav_gsm_block_samples];
        // gsm_decode takes a pointer to writable octets, hence the copy.
        gsm_byte frame[wav_gsm_block_octets];
        for (int i = 0; i < wav_gsm_block_octets; i++)
            frame[i] = block.bytes()[i];
        gsm_decode(r.gsm, frame, samples);
        gsm_decode(r.gsm, frame + 33, samples + 160);
        str out(nullptr, 2 * wav_gsm_block_samples);
        char* p = out.buffer();
        for (int i = 0; i < wav_gsm_block_samples; i++) {
            p[2 * i] = (char)(samples[i] & 0xff);
            p[2 * i + 1] = (char)((samples[i] >> 8) & 0xff);
        }
        r.decoded += out;
    }
    str out = r.decoded.left(n);
    r.decoded = r.decoded.substr(n);
    return out;
}

static str wav_read_ulaw(wav_reader& r, int n)
{
    int m = n / 2;
    str octets;
    // A piece is played whole or not at all: with 1000 octets, a request for 160 at position 960
    // gives an empty string.
    if (n == 0 || r.position + m > r.end)
        return str();
    audio_cache_fetch(r.name, r.data_offset + r.position, m, octets);
    // The position has not moved yet, so the same piece is tried again on the next call.
    if (octets.length() < m)
        return str();
    str out(nullptr, 2 * m);
    char* p = out.buffer();
    for (int i = 0; i < m; i++) {
        int16_t s = g711_ulaw_decode(octets.bytes()[i]);
        p[2 * i] = (char)(s & 0xff);
        p[2 * i + 1] = (char)((s >> 8) & 0xff);
    }
    wav_advance(r, m);
    return out;
}

static str wav_read_pcm(wav_reader& r, int n)
{
    str out;
    if (n == 0 || r.position + n > r.end)
        return str();
    audio_cache_fetch(r.name, r.data_offset + r.position, n, out);
    if (out.length() < n)
        return str();
    // Swapped only now, because the cache holds the bytes in file order.
    wav_samples_to_host(out);
    wav_advance(r, n);
    return out;
}

str wav_reader_ref::read(int n)
{
    if (!reader || reader->step == 0 || n < 0)
        return str('\0', n > 0 ? n : 0);
    wav_reader& r = *reader;
    if (r.state == 0)
        wav_read_header(r, step);
    // Tested again because the attempt just made may not have found the file.
    if (r.state == 0)
        return str('\0', n);
    switch (r.format) {
    case wav_format_gsm:
        return wav_read_gsm(r, n);
    case wav_format_ulaw:
        return wav_read_ulaw(r, n);
    case wav_format_silence:
        // "space1" holds 1600 bytes: five reads of 320 succeed and the sixth gives an empty
        // string.
        if (r.position + n > r.end)
            return str();
        r.position += n;
        return str('\0', n);
    default:
        return wav_read_pcm(r, n);
    }
}

void wav_reader_ref::set_speed(int new_step)
{
    // Kept in the handle too, because parsing the header copies the handle's step into the reader.
    step = new_step;
    if (reader)
        reader->step = new_step;
}

void wav_reader_ref::skip(int ms)
{
    if (!reader)
        return;
    wav_reader& r = *reader;
    // Rounded down to whole units, so GSM stays on block boundaries: 100 ms skips 2 blocks, 130
    // octets, but 800 octets of mu-law and 1600 of linear samples.
    int amount = r.format == wav_format_gsm    ? ms / 40 * wav_gsm_block_octets
                 : r.format == wav_format_ulaw ? ms / 10 * 80
                                               : ms / 10 * 160;
    if (amount <= 0)
        return;
    // Stops at the end of the data. GSM samples already decoded are not dropped and still play
    // first.
    r.position = r.position + amount > r.end ? r.end : r.position + amount;
}

int wav_reader_ref::duration() const
{
    if (!reader)
        return 0;
    const wav_reader& r = *reader;
    // Whole blocks only: 1625 octets are 25 blocks, 1000 ms.
    if (r.format == wav_format_gsm)
        return r.end / wav_gsm_block_octets * 40;
    if (r.format == wav_format_ulaw)
        return r.end / 80 * 10;
    return r.end / 160 * 10;
}

void wav_reader_ref::rewind()
{
    if (!reader)
        return;
    reader->position = 0;
    // These samples belong to the old position and would otherwise be heard before the start.
    reader->decoded = str();
    if (reader->gsm) {
        // The decoder carries state from frame to frame; a new one makes the replay start as the
        // first playing did. The step is unchanged, so a paused reader stays paused.
        gsm_destroy(reader->gsm);
        reader->gsm = wav_gsm_new();
    }
}
