// codecs/codecs.h -- what other folders use of the codecs: codec numbers and
// payload mappings (codec_table.h) and the transcoder (transcoder.h).
// Owns:    the codec name table and local_codec_maping (start-up, then only
//          growing under srv_run_mutex); each transcoder owns its coder states.
// Lock:    srv_run_mutex for new codec names; a transcoder needs no lock (one
//          thread serves it).
// Runs on: the server core's threads; transcoders on the RTP thread.
#pragma once

#include "codecs/codec_table.h"
#include "codecs/transcoder.h"
