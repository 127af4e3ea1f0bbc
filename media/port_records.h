// media/port_records.h -- the media-side records a call port owns by value
// whose behaviour comes later; the T.38 state (media/t38_codec.h), the
// reception statistics, the music-on-hold source, the SRTP contexts, the
// DTMF and tone detectors and the WAV handles of playing and recording have
// their own headers. Each holds what the port's life cycle needs now and the
// reset the port calls when a dialog starts or the slot is freed.
// Owns:    nothing global.
// Lock:    srv_run_mutex, held by every user of a call port.
// Runs on: the server core's threads.
#pragma once

#include <cstdint>

#include "codecs/wav_reader.h"
#include "codecs/wav_writer.h"
#include "media/audio_source.h"
#include "media/dtmf.h"
#include "media/rtcp_statistics.h"
#include "media/srtp.h"
#include "media/t38_codec.h"
#include "media/tone_detector.h"
#include "runtime/str.h"

// One open recording of a port.
struct port_recording {
    str file_name;
    wav_writer_ref writer;
    bool compress = false;
    int max_duration = 0;       // seconds; 0: no limit
    bool append = false;
};
