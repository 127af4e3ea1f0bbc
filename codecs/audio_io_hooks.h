// codecs/audio_io_hooks.h -- what the audio file thread tells the core's end
// of the bus, which sits above codecs/: the bus fills the table at start-up;
// while an entry is null nothing is sent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          audio_io_event_entries (corebus/corebus_hook_entries.h).
// Owns:    audio_io_events.
// Lock:    none: filled once at start-up, before the threads run.
// Runs on: the audio file thread, no lock held.
#pragma once

#include "runtime/str.h"

struct audio_io_event_hooks {
    // FileWritten: a recording is complete on disk under this name.
    void (*file_written)(const str& file);
};
extern audio_io_event_hooks audio_io_events;
