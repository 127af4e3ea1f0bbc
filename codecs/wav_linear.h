// codecs/wav_linear.h -- a whole WAV file turned into 16-bit linear PCM, for
// a listener that plays only linear WAV (a browser's audio element).
// Owns:    nothing; the GSM decoder lives for one call.
// Lock:    none.
// Runs on: any thread (the web connection threads).
#pragma once

#include "runtime/str.h"

// The file as a 44-byte PCM header and 16-bit samples: PCM as it is, G.711
// mu-law and A-law and GSM (WAV49 framing) decoded. False, out empty, for
// anything else: not RIFF/WAVE, no "fmt " or "data" chunk, another format.
// A data chunk longer than the file is taken as far as the file goes; a GSM
// block cut short at the end is left out.
bool wav_to_linear(const str& file, str& out);
