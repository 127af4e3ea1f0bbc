// runtime/log_writer.cpp -- the log writer: the queue of stored lines, the daily
// log file, the echo to standard error and the hand-over to the remote syslog
// client. The queue is guarded by log_mutex; the outputs by log_output_mutex,
// which the writer holds while it writes a batch and log_mutex is free, so a
// slow output delays only the writer, never a thread that logs.
#include <cstdio>

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/log_alert.h"
#include "runtime/log_echo.h"
#include "runtime/log_queue.h"

mutex log_output_mutex;

static std::list<log_entry> writer_queue;
static semaphore writer_semaphore;
static str file_pattern = "log-$.txt";
static str open_name;                   // stays after close_log so the file is reopened
static FILE* open_file = nullptr;
static std::atomic<bool> echo_to_stderr{false};
static std::atomic<int> keep_days{3};
static std::atomic<log_remote_sender> remote_sender{nullptr};

// One wake-up drains the whole queue, so only the first entry of a batch posts;
// a post taken after the writer already drained just finds the queue empty.
void log_queue_entry(const log_entry& entry)
{
    bool was_empty = writer_queue.empty();
    writer_queue.push_back(entry);
    if (was_empty)
        writer_semaphore.post();
}

// When the echo is switched on, standard error is looked at again at the next
// line: descriptor 2 may point somewhere else since the echo last ran. Setting
// the same value again (each reload of the configuration) changes nothing, so
// the rest of a line cut short is not lost.
void set_log_to_stderr(bool on)
{
    log_output_mutex.lock();
    if (echo_to_stderr.exchange(on) != on)
        log_echo_reset();
    log_output_mutex.unlock();
}

void set_log_keep(int days)
{
    keep_days.store(days);
}

void set_log_remote_sender(log_remote_sender sender)
{
    remote_sender.store(sender);
}

void set_log_file(const str& pattern)
{
    log_output_mutex.lock();
    file_pattern = pattern;
    log_output_mutex.unlock();
}

// The ALERT writer is told first, so it never writes to a closed handle.
static void close_open_file()
{
    if (!open_file)
        return;
    log_alert_set_file(nullptr);
    fclose(open_file);
    open_file = nullptr;
}

void close_log()
{
    log_output_mutex.lock();
    close_open_file();
    log_output_mutex.unlock();
    log_mutex.lock();
    log_entries.clear();
    log_mutex.unlock();
}

// The pattern with its first '$' replaced by the local date of seconds.
static str file_name_for(time_t seconds)
{
    int dollar = -1;
    for (int i = 0; i < file_pattern.length() && dollar < 0; i++)
        if (file_pattern.at(i) == '$')
            dollar = i;
    if (dollar < 0)
        return file_pattern;
    struct tm local;
    localtime_r(&seconds, &local);
    char date[32];
    int n = snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return file_pattern.left(dollar) + str(date, n) + file_pattern.substr(dollar + 1);
}

// A change of file removes the one daily file that fell out of the kept days.
static void change_file(time_t seconds)
{
    close_open_file();
    open_name = str();
    int keep = keep_days.load();
    if (file_pattern.contains('$') && keep >= 1)
        remove_file(file_name_for(seconds - (time_t)keep * 86400 + 3600), true);
}

static void write_entry(const log_entry& entry)
{
    time_t seconds = (time_t)(entry.time.ms / 1000);
    struct tm local;
    localtime_r(&seconds, &local);
    str name = file_name_for(seconds);
    if (!open_name.empty() && open_name != name)
        change_file(seconds);
    if (!name.empty() && !open_file) {
        open_file = open_append_stream(name);
        open_name = name;
        log_alert_set_file(open_file);
    }
    bool echo = echo_to_stderr.load() && !entry.echoed;
    if (open_file || echo) {
        str line = format_log_line(entry.level, entry.text, entry.attachment, local);
        line.append('\n');
        if (open_file) {
            fwrite(line.data(), 1, (size_t)line.length(), open_file);
            fflush(open_file);
        }
        if (echo)
            log_echo_line(line);
    }
    if (log_remote_sender sender = remote_sender.load())
        sender(entry.level, entry.text, entry.attachment, local);
}

// The report of dropped lines is echoed here, right when the echo has room
// again: queued like any line it could meet a full pipe again and be dropped
// with its count. Memory and file get it afterwards, marked as echoed.
// Returns the report text when it went out, empty otherwise.
static str report_dropped(walltime now)
{
    int dropped = log_echo_dropped_to_report();
    if (dropped == 0)
        return str();
    if (!log_enabled(0, 4)) {
        log_echo_report(str(), dropped);
        return str();
    }
    str text = str::format("Standard error was full: %d log lines were not echoed", dropped);
    time_t seconds = (time_t)(now.ms / 1000);
    struct tm local;
    localtime_r(&seconds, &local);
    str line = format_log_line(4, text, str::null, local);
    line.append('\n');
    return log_echo_report(line, dropped) ? text : str();
}

// The output lock is taken first and held over the whole batch, so batches of
// two drains (the writer thread and exit_process) never interleave.
void log_writer_drain()
{
    std::list<log_entry> batch;
    log_output_mutex.lock();
    log_mutex.lock();
    batch.splice(batch.end(), writer_queue);
    log_mutex.unlock();
    for (const log_entry& entry : batch)
        write_entry(entry);
    walltime now = walltime_now();
    str report = echo_to_stderr.load() ? report_dropped(now) : str();
    log_output_mutex.unlock();
    if (!report.empty())
        log_message_echoed(4, report, now);
}

// While the echo holds back a line or an unreported count, the writer comes
// back within a second even when nothing new is logged.
int log_writer_wait(int ms)
{
    if (log_echo_backlog() && (unsigned)ms > 1000)
        ms = 1000;
    return writer_semaphore.wait(ms);
}

void log_writer_thread()
{
    for (;;) {
        log_writer_wait(60000);
        log_writer_drain();
    }
}
