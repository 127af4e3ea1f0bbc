// standins/codecs.h -- stand-in for the audio file I/O thread (codecs/) until
// it lands.
// Owns:    nothing.
// Lock:    as the callers hold it (none).
// Runs on: the audio I/O thread.
#pragma once

// The audio file thread's body; never returns.
[[noreturn]] void run_audio_io();
