// rooms/deposit_repair.h -- the start-up repair of deposits that a stop of
// the process cut short: a caller's message whose row was still "com" (being
// recorded) when the process ended has no Call-ID and no duration, and its
// WAV file may carry the header sizes of an earlier moment or no audio.
// Owns:    nothing; writes `messages` rows and their files in recordings/.
// Lock:    none at start-up (the threads have not started); ctrl_run_mutex,
//          held by the caller, in the restart after a configuration restore.
// Runs on: main at start-up; the restoring thread in the restart.
#pragma once

#include "runtime/str.h"

// Every `messages` row of type "com": with audio in its file, the header
// sizes are set from the file's length (a last partial GSM block dropped),
// the row becomes the finished message (a new Call-ID, the duration of the
// audio) and gets what a deposit gets when the caller hangs up (its copies
// for `mailbox_access`, the voicemail emails, the message-waiting state; no
// cell-phone call); without audio the row and its file are removed. One log
// line per row either way.
void repair_cut_deposits();

// The audio of a recording: the WAV text with its RIFF, data (and GSM fact)
// sizes set from the text's length, in out_fixed; its duration in whole
// seconds. False when the text is not a WAV file of a format we record or
// holds no whole block of audio.
bool repair_recording_header(const str& text, str& out_fixed, int& out_seconds);
