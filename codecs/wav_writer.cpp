// codecs/wav_writer.cpp -- recording samples into a WAV file through the
// audio file thread.
#include "codecs/wav_writer.h"

#include <gsm.h>

#include "codecs/audio_io.h"
#include "codecs/wav_file.h"
#include "runtime/files.h"

// Encoded bytes beyond this go to the audio file thread.
static const int wav_write_chunk = 64000;
// The first bytes of a recording through the call ports are dropped (about
// 25 ms), and pieces are gathered until a group passes this many bytes.
static const int wav_drop_first = 410;
static const int wav_gather_bytes = 2050;
static const int wav_gsm_block_bytes = 2 * wav_gsm_block_samples;

wav_writer::~wav_writer()
{
    if (gsm)
        gsm_destroy(gsm);
}

wav_writer_ref::wav_writer_ref(const wav_writer_ref& other) : writer(other.writer), gathering(other.gathering)
{
    if (writer)
        writer->refs++;
}

wav_writer_ref& wav_writer_ref::operator=(const wav_writer_ref& other)
{
    if (this == &other)
        return *this;
    if (other.writer)
        other.writer->refs++;
    release();
    writer = other.writer;
    gathering = other.gathering;
    return *this;
}

void wav_writer_ref::open(const str& name, int format, int max_seconds, bool append)
{
    release();
    if (!audio_name_writable(name))
        return;
    writer = new wav_writer;
    writer->name = name;
    writer->format = format;
    writer->length_limit = max_seconds * 100;
    writer->new_file = !(append && is_nonempty_file(name));
    if (format == wav_format_gsm) {
        writer->gsm = gsm_create();
        int one = 1;
        gsm_option(writer->gsm, GSM_OPT_WAV49, &one);
    }
}

// Encodes one whole block of 320 samples into 65 octets: with the WAV49 option
// libgsm writes the first frame at octet 0 and the second at octet 32.
static void wav_encode_gsm_block(wav_writer& w, const u8* samples)
{
    gsm_signal s[wav_gsm_block_samples];
    for (int i = 0; i < wav_gsm_block_samples; i++)
        s[i] = (gsm_signal)(samples[2 * i] | samples[2 * i + 1] << 8);
    gsm_byte block[wav_gsm_block_octets];
    gsm_encode(w.gsm, s, block);
    gsm_encode(w.gsm, s + 160, block + 32);
    w.waiting.append(block, wav_gsm_block_octets);
    w.data_bytes_produced += wav_gsm_block_octets;
    w.length_so_far += 4;
}

static void wav_encode(wav_writer& w, const str& samples)
{
    if (w.length_so_far >= w.length_limit)
        return;
    if (w.format == wav_format_gsm) {
        w.gsm_waiting += samples;
        int blocks = w.gsm_waiting.length() / wav_gsm_block_bytes;
        for (int i = 0; i < blocks; i++)
            wav_encode_gsm_block(w, w.gsm_waiting.bytes() + i * wav_gsm_block_bytes);
        w.gsm_waiting = w.gsm_waiting.substr(blocks * wav_gsm_block_bytes);
    } else {
        w.length_so_far += samples.length() / 160;
        str bytes = samples;
        wav_samples_to_host(bytes);
        w.waiting += bytes;
        w.data_bytes_produced += samples.length();
    }
    if (w.waiting.length() > wav_write_chunk) {
        queue_wav_write(w.name, w.waiting, w.format, w.new_file, false, w.data_bytes_produced);
        w.new_file = false;
        w.waiting = str();
    }
}

static str wav_join(std::vector<str>& pieces)
{
    str joined;
    for (const str& p : pieces)
        joined += p;
    pieces.clear();
    return joined;
}

void wav_writer_ref::write(const str& samples)
{
    if (!writer || !writer->active)
        return;
    wav_writer& w = *writer;
    w.bytes_received += samples.length();
    if (!gathering) {
        wav_encode(w, samples);
        return;
    }
    if (w.bytes_received <= wav_drop_first)
        return;
    w.gathered.push_back(samples);
    if ((int64_t)samples.length() * (int64_t)w.gathered.size() > wav_gather_bytes)
        wav_encode(w, wav_join(w.gathered));
}

// What the recording still holds goes to the file: the gathered pieces, and
// the samples short of a GSM block padded with silence to a whole block, so
// the end of a recording is never lost.
static void wav_finish(wav_writer& w)
{
    if (!w.gathered.empty())
        wav_encode(w, wav_join(w.gathered));
    if (w.format == wav_format_gsm && !w.gsm_waiting.empty()) {
        w.gsm_waiting.append(str('\0', wav_gsm_block_bytes - w.gsm_waiting.length()));
        wav_encode_gsm_block(w, w.gsm_waiting.bytes());
        w.gsm_waiting = str();
    }
    queue_wav_write(w.name, w.waiting, w.format, w.new_file, true, w.data_bytes_produced);
    w.waiting = str();
}

void wav_writer_ref::release()
{
    wav_writer* w = writer;
    writer = nullptr;
    if (!w || --w->refs > 0)
        return;
    wav_finish(*w);
    delete w;
}
