// codecs/wav_reader.h -- a WAV file being played: the shared wav_reader and
// its handle wav_reader_ref.
// Owns:    each reader (reference-counted, deleted by its last handle) and its
//          GSM decoder state.
// Lock:    srv_run_mutex, held by every user of a handle; each look into the
//          audio cache takes audio_mutex for one lookup and copy.
// Runs on: the RTP thread (call ports, conference mixer, music on hold).
//
// No file is opened here: the bytes come from the audio cache, filled by the
// audio file thread, so the RTP thread never waits on the disk. Until the file
// is loaded a reader plays silence; a file that cannot be read plays as empty.
#pragma once

#include "runtime/str.h"

struct gsm_state;

struct wav_reader {
    int refs = 1;
    str name;              // empty for a "space" silence
    int state = 0;         // 0 waiting for the file, 1 loaded
    int data_length = 0;   // bytes of the data chunk
    int data_offset = 0;   // file offset of the first data byte
    int position = 0;      // bytes from data_offset
    int end = 0;
    int step = 1;          // bytes advance step * read; 0 pauses, negative plays backwards
    int format = 0;
    str decoded;           // GSM samples decoded but not yet handed out
    gsm_state* gsm = nullptr;   // owned; GSM files only
    ~wav_reader();
};

class wav_reader_ref {
public:
    wav_reader* reader = nullptr;   // shared; null: nothing to play
    int step = 1;                   // copied into the reader when its header is read

    wav_reader_ref() = default;
    wav_reader_ref(const wav_reader_ref& other);
    wav_reader_ref& operator=(const wav_reader_ref& other);
    ~wav_reader_ref() { release(); }

    // Releases what the handle holds and opens name: "space" and a number N
    // of 1 or more is N tenths of a second of silence; any other name is
    // loaded by the audio file thread (cached: kept after the last close).
    // An empty name is logged and leaves the handle empty.
    void open(const str& name, bool cached);
    // n bytes of 16-bit samples (silence while loading or paused), or an
    // empty string at the end of the file.
    str read(int n);
    void release();
    void set_speed(int new_step);
    // Forward by ms (whole 10 ms for PCM, 40 ms for GSM); kept within the file.
    void skip(int ms);
    int duration() const;      // ms; 0 without a reader
    void rewind();
    bool is_set() const { return reader != nullptr; }
    bool empty() const { return reader == nullptr; }
};

// True when name is a silence name; out_tenths is its number.
bool wav_silence_name(const str& name, int& out_tenths);
