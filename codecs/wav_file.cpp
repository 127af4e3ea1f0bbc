// codecs/wav_file.cpp -- chunk walk, recording headers, upload check, join.
#include "codecs/wav_file.h"

#include "runtime/files.h"
#include "runtime/log.h"

// Reads, checks and builds RIFF files held whole in strings. Walks start at offset 12, behind the
// RIFF and WAVE marks, and go from chunk to chunk until wav_chunk_at refuses one. The number
// readers answer 0 for a field outside the text, so a missing field fails a comparison instead of
// being read. Joining takes the tag and audio out of both files and writes the audio behind a
// newly built header.
uint32_t wav_le32(const str& text, int offset)
{
    if (offset < 0 || offset + 4 > text.length())
        return 0;
    const u8* p = text.bytes() + offset;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int wav_le16(const str& text, int offset)
{
    if (offset < 0 || offset + 2 > text.length())
        return 0;
    const u8* p = text.bytes() + offset;
    return p[0] | p[1] << 8;
}

str wav_le32_text(uint32_t value)
{
    return str((u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24));
}

static str wav_le16_text(int value)
{
    return str((u8)value, (u8)(value >> 8));
}

void wav_samples_to_host(str& samples)
{
    // Returning before buffer() is called leaves a shared string undetached on little-endian
    // hosts.
    if (__BYTE_ORDER__ != __ORDER_BIG_ENDIAN__ || samples.length() < 2)
        return;
    char* p = samples.buffer();
    for (int i = 0; i + 1 < samples.length(); i += 2) {
        char t = p[i];
        p[i] = p[i + 1];
        p[i + 1] = t;
    }
}

bool wav_chunk_at(const str& text, int64_t offset, wav_chunk& out)
{
    // The sums are made in 64 bits, so they cannot wrap; once they pass, offset fits an int.
    if (offset < 0 || offset + 8 > text.length())
        return false;
    uint32_t length = wav_le32(text, (int)offset + 4);
    // A length below 2^31 also keeps the callers' casts to int exact.
    if (length & 0x80000000u)
        return false;
    if (offset + 8 + (int64_t)length > text.length())
        return false;
    // out is written only after all checks, so a refused chunk leaves it as it was.
    out.id = text.substr((int)offset, 4);
    out.header = (int)offset;
    out.body = (int)offset + 8;
    out.length = length;
    return true;
}

bool wav_is_riff_wave(const str& text)
{
    return text.length() >= 12 && text.left(4) == "RIFF" && text.substr(8, 4) == "WAVE";
}

int wav_chunk_header_offset(const str& text, const char* id)
{
    int64_t at = 12;
    while (at + 8 <= text.length()) {
        // The id is compared before wav_chunk_at checks the size, since that check would refuse a
        // chunk whose body runs past the text.
        if (text.substr((int)at, 4) == id)
            return (int)at;
        wav_chunk c;
        if (!wav_chunk_at(text, at, c))
            return -1;
        // Each step moves at least the 8 header bytes, so empty chunks cannot stall the walk.
        at = wav_chunk_next(c);
    }
    return -1;
}

str wav_recording_header(int format, int data_bytes, uint32_t fact)
{
    bool gsm = format == wav_format_gsm;
    str h("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 for PCM, 60 - 8 = 52 for GSM.
    // 320 bytes of PCM give 356.
    h += wav_le32_text((uint32_t)data_bytes + (gsm ? 52 : 36));
    h += "WAVEfmt ";
    h += wav_le32_text(gsm ? 20 : 16);
    h += wav_le16_text(gsm ? wav_format_gsm : wav_format_pcm);
    h += wav_le16_text(1);
    h += wav_le32_text(8000);
    // Bytes per second: 8000 samples of 2 bytes, or 25 blocks of 65 octets.
    h += wav_le32_text(gsm ? 1625 : 16000);
    h += wav_le16_text(gsm ? wav_gsm_block_octets : 2);
    h += wav_le16_text(gsm ? 0 : 16);
    if (gsm) {
        // The GSM format has 2 extra bytes, holding the samples per block; with this length field
        // they make the body 20 bytes instead of 16.
        h += wav_le16_text(2);
        h += wav_le16_text(wav_gsm_block_samples);
        h += "fact";
        h += wav_le32_text(4);
        h += wav_le32_text(fact);
    }
    h += "data";
    h += wav_le32_text((uint32_t)data_bytes);
    return h;
}

bool check_wav_header(const str& text)
{
    if (!wav_is_riff_wave(text))
        return false;
    // Widened before adding 8, so a size near 2^32 does not wrap to a tiny limit.
    int64_t limit = (int64_t)wav_le32(text, 4) + 8;
    wav_chunk c;
    // A file without a format says nothing of its audio: refused.
    bool has_format = false;
    for (int64_t at = 12; at < limit && wav_chunk_at(text, at, c); at = wav_chunk_next(c)) {
        if (c.id != "fmt ")
            continue;
        has_format = true;
        // Bytes the body does not hold count as zero, which no check accepts.
        str body = text.substr(c.body, (int)c.length);
        int tag = body.at(0);
        if (tag != wav_format_pcm && tag != wav_format_gsm)
            return false;
        if (body.at(2) != 1 || wav_le16(body, 4) != 8000)
            return false;
    }
    return has_format;
}

// The format tag and the data body of a whole file; tag 0 and no data when
// it is not RIFF/WAVE.
static void wav_file_audio(const str& text, int& out_tag, str& out_data)
{
    out_tag = 0;
    out_data = str();
    if (!wav_is_riff_wave(text))
        return;
    wav_chunk c;
    // The walk does not stop at the first match, so of repeated chunks the last one counts.
    for (int64_t at = 12; wav_chunk_at(text, at, c); at = wav_chunk_next(c)) {
        if (c.id == "fmt " && c.length > 0)
            out_tag = text.at(c.body);
        else if (c.id == "data")
            out_data = text.substr(c.body, (int)c.length);
    }
}

bool append_wav_file(const str& out_path, const str& first_path, const str& second_path)
{
    int first_tag, second_tag;
    str first_data, second_data;
    wav_file_audio(read_file(first_path, true), first_tag, first_data);
    wav_file_audio(read_file(second_path, true), second_tag, second_data);
    // Compared before anything is written, so a mismatch leaves out_path untouched.
    if (first_tag != second_tag) {
        if (log_enabled(2, 3))
            log_message(2, 3, str::format("Cannot append %s to %s: Different codec", first_path, second_path),
                        str::null);
        return false;
    }
    int total = first_data.length() + second_data.length();
    str out = wav_recording_header(first_tag, total, 12800);
    out += first_data;
    out += second_data;
    // Both inputs are in memory by now, so out_path may name one of them.
    return write_file(out, out_path);
}
