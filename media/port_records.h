// media/port_records.h -- the media-side records a call port owns by value
// whose behaviour comes later: reception statistics, SRTP contexts, T.38
// state, the music-on-hold source and the WAV handles of playing and
// recording (the DTMF and tone detectors have their own headers). Each
// holds what the port's life cycle needs now and the reset the port calls
// when a dialog starts or the slot is freed.
// Owns:    nothing global.
// Lock:    srv_run_mutex, held by every user of a call port.
// Runs on: the server core's threads.
#pragma once

#include <cstdint>

#include "media/dtmf.h"
#include "media/tone_detector.h"
#include "runtime/str.h"

// Reception statistics and the RTCP-XR options of one port.
struct rtp_statistics {
    uint32_t packets = 0;
    uint32_t lost = 0;
    uint32_t duplicates = 0;
    int32_t jitter = 0;         // milliseconds
    void reset() { *this = rtp_statistics(); }
};

// The keys and counters of one SRTP direction.
struct srtp_context {
    str master_key;             // 16 bytes; secret: never logged
    str master_salt;            // 14 bytes; secret: never logged
    uint32_t roll_over = 0;
    bool keyed = false;
    // Authentication tag bytes: 4, 10 or 0 by the suite; our own offers use
    // the 32-bit suite.
    int tag_bytes = 4;
    void set_key(const str& key, const str& salt)
    {
        master_key = key;
        master_salt = salt;
        roll_over = 0;
        keyed = true;
    }
    void reset() { *this = srtp_context(); }
};

// T.38 fax state of a port.
struct t38_state {
    bool active = false;
    uint32_t tx_seq = 0;
    void reset() { *this = t38_state(); }
};

// The music-on-hold source of a port: a file or a stream by name.
struct audio_source {
    str name;
    bool open = false;
    void close() { *this = audio_source(); }
};

// Handles on WAV files being played or written; empty when none.
struct wav_reader_ref {
    str path;
    void release() { path.clear(); }
    bool empty() const { return path.empty(); }
};
struct wav_writer_ref {
    str path;
    void release() { path.clear(); }
    bool empty() const { return path.empty(); }
};

// One open recording of a port.
struct port_recording {
    str file_name;
    wav_writer_ref writer;
    bool compress = false;
    int max_duration = 0;       // seconds; 0: no limit
    bool append = false;
};
