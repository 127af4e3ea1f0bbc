// media/audio_source.h -- the music-on-hold source of a call port: a WAV file
// played in a loop and in step with the process clock, or a live stream
// ("rtp:<port>") read from its ring a fixed distance behind the writer.
// Owns:    per source: the reader of its file.
// Lock:    srv_run_mutex, held by every user of a port; reading a stream's
//          ring takes moh_mutex for the copy.
// Runs on: the RTP thread (reads, by the send path); the SIP worker opens and
//          closes.
//
// Every caller on hold to one file hears the same moment of it: the first
// read after the file is loaded skips to where a copy started with the
// process would now be, so sources opened at different times agree.
#pragma once

#include "codecs/wav_reader.h"
#include "runtime/str.h"
#include "runtime/time.h"

const int audio_source_file = 0;
const int audio_source_silence = 1;
const int audio_source_stream = 2;

struct audio_source {
    int kind = audio_source_silence;
    str name;                   // the file name or "rtp:<port>"
    int ring_position = 0;      // streams: samples, where the next read starts
    int read_count = 0;         // streams
    wav_reader_ref reader;      // files
    bool in_step = false;       // files: set by open, cleared by the first read of the loaded file
    int port = 0;               // streams

    // Opens name: "rtp:<port>" attaches to the stream of that UDP port
    // (made and its sockets opened as needed); anything else is a file
    // loaded through the audio cache. A stream name without a usable port
    // plays silence.
    void open(const str& new_name);
    // Exactly n bytes of 16-bit samples (n even); silence where there is no
    // sound. now places a file in step with the process clock.
    str read(int n);
    str read(int n, const rtimestamp& now);
    // Empties the name and releases the reader.
    void close();

private:
    str read_stream(int n);
    str read_file(int n, const rtimestamp& now);
};
