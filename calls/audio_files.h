// calls/audio_files.h -- prompt names to audio file paths: "$a/" the call's
// audio language, "$t/" its tone language, "$m/" the music folder.
// Owns:    nothing.
// Lock:    ctrl_run_mutex (reads legs, cobjs and domains).
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// The blank-separated list with each "$a", "$t" and "$m" word expanded for
// the leg whose bus name (`id`) is call_id: "$a/x" becomes "audio_<lang>/x",
// "$t/x" "audio_<tone lang>/x", "$m/x" "audio_moh/x"; other words pass
// unchanged. Words are joined by single blanks; the first empty word (a CR or
// LF ends a word) ends the list. An unknown Call-ID uses the settings'
// languages, then "en".
str resolve_audio_file(const str& call_id, const str& files);

// resolve_audio_file, and "Play <result>" logged (category 2, level 8) when
// the result is not empty: what the prompt-playing commands send.
str resolve_played_files(const str& call_id, const str& files);
