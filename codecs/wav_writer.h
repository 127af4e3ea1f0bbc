// codecs/wav_writer.h -- a WAV file being recorded: the shared wav_writer and
// its handle wav_writer_ref.
// Owns:    each writer (reference-counted, deleted by its last handle) and its
//          GSM encoder state.
// Lock:    srv_run_mutex, held by every user of a handle; queueing to the
//          audio file thread takes audio_mutex.
// Runs on: the RTP thread (call ports and conference mixer); renames from
//          the SIP worker, also under srv_run_mutex.
//
// Samples leave the RTP thread in pieces of more than 2050 bytes and reach the
// disk in writes of about 64000 bytes, all through the audio file thread.
#pragma once

#include <vector>

#include "runtime/str.h"

struct gsm_state;

struct wav_writer {
    int refs = 1;
    int bytes_received = 0;
    int data_bytes_produced = 0;
    bool active = true;          // samples are taken only while set
    int length_limit = 0;        // units of 10 ms; 0 records nothing
    int length_so_far = 0;       // units of 10 ms
    str name;
    str waiting;                 // encoded bytes not yet queued
    std::vector<str> gathered;   // pieces gathered before encoding
    int format = 0;              // 49 GSM, else 16-bit PCM
    bool new_file = true;        // the next write creates the file
    str gsm_waiting;             // samples short of a whole GSM block
    gsm_state* gsm = nullptr;    // owned; GSM only
    ~wav_writer();
};

class wav_writer_ref {
public:
    wav_writer* writer = nullptr;
    bool gathering = true;       // the call ports never clear it

    wav_writer_ref() = default;
    wav_writer_ref(const wav_writer_ref& other);
    wav_writer_ref& operator=(const wav_writer_ref& other);
    ~wav_writer_ref() { release(); }

    // Releases what the handle holds and starts a recording to name (format
    // 49: GSM, else 16-bit PCM) of at most max_seconds. With append and a
    // non-empty file of that name the recording is added to its end. A name
    // that may not be written is logged and leaves the handle empty.
    void open(const str& name, int format, int max_seconds, bool append);
    // Adds received 16-bit samples.
    void write(const str& samples);
    // The last release writes everything still held (gathered pieces, the
    // last GSM block padded with silence) and finishes the file.
    void release();
    bool is_set() const { return writer != nullptr; }
    bool empty() const { return writer == nullptr; }
};
