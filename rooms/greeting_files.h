// rooms/greeting_files.h -- the web side of a mailbox's recordings: the
// personal greetings ("personal" and a number), the recorded name ("name") and
// the ringback recording ("ringback") of an extension, uploaded as WAV files,
// deleted, read for download and shown on pages with their play and delete
// links. The columns that list them are kept in step: `personal_greetings`
// and `name_use` of the extension, `rf` of the account. Any other kind, and
// an account that is no extension, is ignored.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web request threads.
#pragma once

#include "runtime/str.h"

// Stores an upload: empty content, or one that is not a WAV of linear PCM or
// GSM 6.10 with one channel at 8000 Hz, is dropped without a word and
// leaves the file and the columns as they were.
void save_mailbox_greeting(int account_id, const str& kind, const str& content);
// Removes the recording (a failed removal is logged) and updates the columns
// even when there was no file.
void delete_mailbox_greeting(int account_id, const str& kind);
// The recording's bytes; empty when there is none. A personal greeting is
// read whether or not its number is listed.
str read_mailbox_greeting(int account_id, const str& kind);
// The page variable "wavfile": the file name while the recording exists with
// a size above 0 (a personal greeting only when its number is listed), else
// empty.
str emit_greeting_wav_file(int account_id, const str& kind, const str& page);
// The page variable "wavlink": the play link and the delete link back to the
// page, on the same condition as "wavfile", else empty. The kind and the page
// name are URL-encoded and attribute-escaped: a page name cannot end the
// attribute.
str emit_greeting_wav_link(int account_id, const str& kind, const str& page);
