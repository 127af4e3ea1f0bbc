// media/port_records.h -- the media-side records a call port owns by value
// whose behaviour comes later: T.38 state, DTMF
// generators and detectors, the call-progress tone detector, the
// music-on-hold source and the WAV handles of playing and recording. Each
// holds what the port's life cycle needs now and the reset the port calls
// when a dialog starts or the slot is freed.
// Owns:    nothing global.
// Lock:    srv_run_mutex, held by every user of a call port.
// Runs on: the server core's threads.
// The SRTP contexts (media/srtp.h) and the reception statistics
// (media/rtcp_statistics.h) come in with it.
#pragma once

#include <cstdint>

#include "codecs/wav_reader.h"
#include "codecs/wav_writer.h"
#include "media/rtcp_statistics.h"
#include "media/srtp.h"
#include "runtime/str.h"


// T.38 fax state of a port.
struct t38_state {
    bool active = false;
    uint32_t tx_seq = 0;
    void reset() { *this = t38_state(); }
};

// A tone generator for one DTMF key at a time.
struct dtmf_generator {
    char key = 0;
    int samples_done = 0;
    void reset() { *this = dtmf_generator(); }
};

// In-band DTMF detector of the received audio.
struct dtmf_detector {
    char last_key = 0;
    int hits = 0;
    void reset() { *this = dtmf_detector(); }
};

// Call-progress tone detector: the repeat count and threshold come from the
// settings when a dialog starts.
struct tone_detector {
    int repeat = 0;
    int threshold = 0;
    bool hangup_tone = false;   // a busy or congestion tone was recognised
    void reset() { *this = tone_detector(); }
};

// The music-on-hold source of a port: a file or a stream by name.
struct audio_source {
    str name;
    bool open = false;
    void close() { *this = audio_source(); }
};


// One open recording of a port.
struct port_recording {
    str file_name;
    wav_writer_ref writer;
    bool compress = false;
    int max_duration = 0;       // seconds; 0: no limit
    bool append = false;
};
