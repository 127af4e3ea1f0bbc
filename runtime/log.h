// runtime/log.h -- logging: the two calls every subsystem logs through, the
// in-memory list of recent lines, the log writer thread and the system log.
// Owns:    (runtime/log.cpp) log_up, the global level, the 15 category switches,
//          the in-memory limit, the echo switch, log_entries, the writer queue
//          and semaphore, the repeat state; (runtime/log_writer.cpp) the file
//          pattern, the open file name and the open file; (runtime/log_echo.cpp)
//          the state of the echo to standard error.
// Lock:    log_mutex guards the lists and the repeat state. log_output_mutex
//          guards the pattern, the open file, the echo and the remote sender's
//          state; it is taken before log_mutex, never after it, and nobody
//          writes to an output while holding log_mutex. The switches, the level,
//          the limit and log_keep are plain values written by the settings code
//          and read without a lock.
// Runs on: log_message on any thread; the file, echo and remote output only on
//          the log writer thread (and in exit_process's last drain).
//
// Callers ask log_enabled first and build their text only when it says yes;
// log_at does both, and the per-folder wrappers (log_email, acd_log, ...) pass
// their pattern and arguments to it.
// Categories: 0 general, 1 SIP/DNS/STUN, 2 media, 3 app, 4 email, 5 web,
// 6 register, 7 SNMP, 8 trunk, 9 SOAP, 10 TFTP, 11 HTTP client, 12 PSTN,
// 13 TLS, 14 LDAP; others are never filtered by category.
#pragma once

#include <atomic>
#include <ctime>
#include <list>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/time.h"

struct log_entry {
    int level;
    walltime time;          // when the line was stored
    str text;
    str attachment;         // shown after the text (a whole SIP packet...); empty when none
    bool echoed = false;    // already on standard error: the writer leaves the echo out
};

// Set by main while the process runs; nothing passes log_enabled while false.
extern std::atomic<bool> log_up;
extern mutex log_mutex;
extern mutex log_output_mutex;
// Recent lines, oldest first, at most the in-memory limit; read under log_mutex.
extern std::list<log_entry> log_entries;

bool log_enabled(int category, int level);
void log_message(int category, int level, const str& text, const str& attachment);
// One line of the category at the level, without attachment, when log_enabled
// lets it through: a ready text, or a str::format pattern with its arguments,
// formatted only then.
inline void log_at(int category, int level, const str& text)
{
    if (log_enabled(category, level))
        log_message(category, level, text, str::null);
}
template <typename first_t, typename... rest_t>
void log_at(int category, int level, const char* pattern, const first_t& first, const rest_t&... rest)
{
    if (log_enabled(category, level))
        log_message(category, level, str::format(pattern, first, rest...), str::null);
}

// Appends one entry to log_entries and the writer queue; log_mutex held.
void write_log(int level, const str& text, const str& attachment);

int get_log_level();
void set_log_level(int level);
// Ignored for categories outside 0 to 14.
void set_log_category(int category, bool on);
// A negative limit keeps every line.
void set_log_limit(int limit);
// The file pattern; a '$' in it stands for the local date YYYY-MM-DD.
void set_log_file(const str& pattern);
void set_log_to_stderr(bool on);
// Days of daily files kept (the setting log_keep), read at every change of file.
void set_log_keep(int days);

int count_log_entries();
// Closes the open file (reopened in append mode for the next line) and empties log_entries.
void close_log();

// "[level] YYYYMMDDhhmmss: text", then a line feed and the attachment when there is one.
str format_log_line(int level, const str& text, const str& attachment, const struct tm& local);

// The remote syslog client registers here; null until it does. Called by the
// writer for every entry after the file and echo output, with log_output_mutex
// held and log_mutex free.
typedef void (*log_remote_sender)(int level, const str& text, const str& attachment, const struct tm& local);
void set_log_remote_sender(log_remote_sender sender);

// The body of the log writer thread; never returns.
void log_writer_thread();
// Writes every queued entry (one wake-up of the writer): takes the batch under
// log_mutex and writes it under log_output_mutex only. The echo to standard
// error never blocks; lines it had no room for are counted, and the count is
// logged once it takes lines again.
void log_writer_drain();
// Waits up to ms (at most a second while the echo is behind) for the writer
// semaphore; 2 when posted, 1 on time-out.
int log_writer_wait(int ms);

// The host's system log, ident "PBX", with the process id, daemon facility.
void open_system_log();
// "PBX: <text>" at notice priority.
void log_to_syslog(const str& text);
// "Scheduler precision is %d us" with rtimestamp::cpu_offset_us (category 0, level 8).
void log_scheduler_precision();
