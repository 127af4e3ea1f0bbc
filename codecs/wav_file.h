// codecs/wav_file.h -- the WAV (RIFF) layout the system reads and writes: the
// chunk walk, the two fixed headers of our recordings, the upload check and
// the joining of two recordings.
// Owns:    nothing; every function works on the strings and files it is given.
// Lock:    none.
// Runs on: any thread (the readers on the RTP thread, the audio file thread,
//          the application's threads for the check and the join).
//
// Audio is always one channel at 8000 samples per second; all numbers are
// little-endian. Pad bytes after odd-length chunks are neither written nor
// skipped, as the files we meet in practice never have them.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Format tags.
const int wav_format_pcm = 1;       // 16-bit linear
const int wav_format_alaw = 6;      // decoded for the web player only
const int wav_format_ulaw = 7;      // read only
const int wav_format_gsm = 49;      // GSM 06.10, WAV49 framing
const int wav_format_silence = 255; // internal: a "space" name, never in a file

// WAV49: 65-octet blocks of two GSM frames, 320 samples (40 ms).
const int wav_gsm_block_octets = 65;
const int wav_gsm_block_samples = 320;
const int wav_pcm_header_length = 44;
const int wav_gsm_header_length = 60;

// One chunk: its four-character id at header, its body from body on.
struct wav_chunk {
    str id;
    int header = 0;
    int body = 0;
    uint32_t length = 0;
};

// The chunk whose header starts at offset of text. False when the header or
// the body would pass the end of text, or the length has its top bit set: the
// walk ends there, so a bad length never sends a reader outside the text.
bool wav_chunk_at(const str& text, int64_t offset, wav_chunk& out);

// Offset of the chunk after c.
inline int64_t wav_chunk_next(const wav_chunk& c) { return (int64_t)c.body + c.length; }

// "RIFF" at 0 and "WAVE" at 8.
bool wav_is_riff_wave(const str& text);

// Offset of the header of the first chunk called id, walking from 12 over
// whole chunks; that chunk's own body may pass the end of text (text is then
// the start of a longer file). -1 when there is none.
int wav_chunk_header_offset(const str& text, const char* id);

// The fixed header of a recording (44 bytes PCM, 60 bytes GSM with a fact
// chunk of value fact) with the RIFF and data sizes for data_bytes of audio.
str wav_recording_header(int format, int data_bytes, uint32_t fact);

// Little-endian helpers.
uint32_t wav_le32(const str& text, int offset);   // 0 past the end
int wav_le16(const str& text, int offset);
str wav_le32_text(uint32_t value);

// Files hold little-endian samples: on a big-endian host the byte pairs of
// samples are swapped in place (samples may detach); elsewhere nothing happens.
void wav_samples_to_host(str& samples);

// The upload check: RIFF/WAVE, at least one "fmt " chunk, and every "fmt "
// chunk says PCM or GSM, one channel, 8000 Hz. The walk goes while below the
// RIFF size + 8.
bool check_wav_header(const str& text);

// Writes at out_path the audio of first_path followed by that of second_path.
// False (and a log line) when their formats differ; a file that is not a WAV
// file counts as format 0 with no data.
bool append_wav_file(const str& out_path, const str& first_path, const str& second_path);
