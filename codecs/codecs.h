// codecs/codecs.h -- what other folders use of the codecs: codec numbers and
// payload mappings (codec_table.h), the transcoder (transcoder.h), WAV files
// and their reader and writer handles (wav_file.h, wav_reader.h,
// wav_writer.h), and the audio file thread with its cache (audio_io.h).
// Owns:    the codec name table and local_codec_maping (start-up, then only
//          growing under srv_run_mutex); each transcoder owns its coder states;
//          the audio cache and request queue (audio_io.h).
// Lock:    srv_run_mutex for new codec names; a transcoder needs no lock (one
//          thread serves it); audio_mutex for the cache and the queue, taken
//          after srv_run_mutex, never before.
// Runs on: the server core's threads; transcoders, readers and writers on the
//          RTP thread; disk work on the audio file thread.
#pragma once

#include "codecs/audio_io.h"
#include "codecs/codec_table.h"
#include "codecs/transcoder.h"
#include "codecs/wav_file.h"
#include "codecs/wav_reader.h"
#include "codecs/wav_writer.h"
