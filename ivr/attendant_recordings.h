// ivr/attendant_recordings.h -- an auto attendant's own welcome recordings in
// recordings/ of the working directory, and what the web pages do with them:
// delete, read for playback, and the two page variables.
// Owns:    the files recordings/att<account>.wav (column "wavfile") and
//          recordings/att<n>_<account>.wav (columns "wf<n>").
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
//
// Any other column name names no file, and every operation ignores it.
#pragma once

#include "runtime/str.h"

str attendant_recording_file(int account_id);
// n exactly as written after "wf" (wf03 keeps its zero).
str attendant_alt_recording_file(int account_id, const str& n);
// The file of a recording column, empty when the column names none.
str attendant_column_file(int account_id, const str& column);
// Removes the file (a failure is logged, "Cannot remove file %s") and empties
// the column of the attendant's row, written at once (no row: nothing).
void delete_attendant_recording(int account_id, const str& column);
// The file's whole content; empty when the column names no file or it
// cannot be read.
str read_attendant_recording(int account_id, const str& column);
// Playback and delete links for a recording with content, else empty. Page
// and column names are URL-encoded and attribute-escaped: the page name is a
// request parameter.
str emit_attendant_wav_link(int account_id, const str& column, const str& page);
// The file name when it has content, else empty.
str emit_attendant_wav_file(int account_id, const str& column);
