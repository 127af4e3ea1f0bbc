// codecs/audio_io_hooks.cpp -- the table of bus events of the audio file thread.
#include "codecs/audio_io_hooks.h"

audio_io_event_hooks audio_io_events = {};
