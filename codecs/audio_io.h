// codecs/audio_io.h -- the audio file I/O thread: the queue of disk requests
// and the audio cache of whole files that the WAV readers play from.
// Owns:    audio_cache (file name -> uses, keep, bytes), audio_requests (FIFO),
//          audio_mutex, audio_sema, audio_io_disk_reads.
// Lock:    audio_mutex guards the cache and the queue; it may be taken while
//          srv_run_mutex is held, never the other way round, and it is never
//          held around a disk operation or a call upward.
// Runs on: producers on the RTP thread and the SIP worker; the requests are
//          served by run_audio_io on its own thread.
//
// Reads take names as the prompts are written (any path the configuration
// names). Writes, renames and deletes change the disk on behalf of the bus
// and the recordings, so they take only relative names that stay inside the
// working directory (no "..", no absolute path, no symbolic link leading
// out); others are refused with a log line. Files are created 0600 and
// directories 0700.
#pragma once

#include "runtime/mutex.h"
#include "runtime/str.h"

class wav_writer_ref;

extern mutex audio_mutex;
extern semaphore audio_sema;
// Files read from disk into the cache since start-up (status and tests).
extern int audio_io_disk_reads;

// Queueing; each takes audio_mutex around the queue and posts audio_sema once.
// A cached read of a name the cache has only counts the use up.
void request_wav_read(const str& name, bool cached);
void request_wav_close(const str& name);
// format 49: GSM, anything else 16-bit PCM. new_file creates the file with its
// header; final fills in the sizes (covering the whole file) and reports
// FileWritten.
void queue_wav_write(const str& name, const str& data, int format, bool new_file, bool final_write,
                     int data_bytes_produced);
void request_file_delete(const str& name);
// Renames the writer's file and gives the writer the new name, so its later
// writes go there. A refused new name is logged and changes nothing.
void request_file_rename(wav_writer_ref& writer, const str& new_name);

// length bytes of the cached file from offset into out (empty when it does not
// hold that many). True when the cache has an entry for name.
bool audio_cache_fetch(const str& name, int offset, int length, str& out);
// The whole cached file (shares its block). True when the cache has the name.
bool audio_cache_data(const str& name, str& out);
// Readers holding name (0 when it is not cached); -1 when there is no entry.
int audio_cache_uses(const str& name);
// "WAV cache: %d" with the number of entries.
str audio_cache_status();

// True when a name may be written, renamed to or deleted (see above); logs the
// refusal itself.
bool audio_name_writable(const str& name);

// Serves every queued request and returns; the thread's body calls it after
// each wake-up, tests call it to run the queue on their own thread.
void audio_io_serve();
// The thread's body: waits on audio_sema and serves; never returns.
[[noreturn]] void run_audio_io();

// Forgets every queued request and cached file (tests and start-up only).
void audio_io_reset();
