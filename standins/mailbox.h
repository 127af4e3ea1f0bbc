// standins/mailbox.h -- stand-in for the voicemail mailboxes (rooms/) until
// "Voicemail messages, deposit and notification" lands.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the caller's thread.
#pragma once

#include "runtime/str.h"

namespace mailbox {
// Deletes the audio file when no `messages` row names it any more.
void check_references(const str& file_name);
}
