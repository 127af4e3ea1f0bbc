// runtime/log.cpp -- the log switches, log_message with its repeat suppression,
// and the in-memory list of recent lines. The writer thread: log_writer.cpp.
#include "runtime/log.h"

#include <cstdio>

#include "runtime/log_queue.h"

const int log_categories = 15;

std::atomic<bool> log_up{false};
mutex log_mutex;
std::list<log_entry> log_entries;

// Plain values written by the settings code; atomics only so that a reader on
// another thread never sees a torn value. Until the configuration is loaded
// only category 0 is on.
static std::atomic<int> global_level{0};
static std::atomic<bool> category_on[log_categories] = {{true}};
static std::atomic<int> memory_limit{100};

// The last message stored and how often it has come again since (log_mutex).
static str last_text;
static str last_attachment;
static int repeat_count = 0;
static int repeat_level = 0;

bool log_enabled(int category, int level)
{
    if (!log_up.load(std::memory_order_relaxed))
        return false;
    if (category >= 0 && category < log_categories && !category_on[category].load(std::memory_order_relaxed))
        return false;
    return level <= global_level.load(std::memory_order_relaxed);
}

static void store_entry(const log_entry& entry)
{
    log_entries.push_back(entry);
    int limit = memory_limit.load(std::memory_order_relaxed);
    while (limit >= 0 && (int)log_entries.size() > limit)
        log_entries.pop_front();
    log_queue_entry(entry);
}

void write_log(int level, const str& text, const str& attachment)
{
    store_entry(log_entry{level, walltime_now(), text, attachment});
}

// An immediate repeat is only counted; it is reported, with every occurrence
// counted, when a different message arrives.
void log_message(int, int level, const str& text, const str& attachment)
{
    log_mutex.lock();
    if (text == last_text && attachment == last_attachment) {
        repeat_count++;
        repeat_level = level;
        log_mutex.unlock();
        return;
    }
    last_text = text;
    last_attachment = attachment;
    if (repeat_count > 0) {
        write_log(repeat_level, str::format("Last message repeated %d times", repeat_count + 1), str::null);
        repeat_count = 0;
    }
    write_log(level, text, attachment);
    log_mutex.unlock();
}

void log_message_echoed(int level, const str& text, walltime time)
{
    log_mutex.lock();
    store_entry(log_entry{level, time, text, str::null, true});
    log_mutex.unlock();
}

int get_log_level()
{
    return global_level.load(std::memory_order_relaxed);
}

void set_log_level(int level)
{
    global_level.store(level, std::memory_order_relaxed);
}

void set_log_category(int category, bool on)
{
    if (category >= 0 && category < log_categories)
        category_on[category].store(on, std::memory_order_relaxed);
}

void set_log_limit(int limit)
{
    memory_limit.store(limit, std::memory_order_relaxed);
}

int count_log_entries()
{
    log_mutex.lock();
    int n = (int)log_entries.size();
    log_mutex.unlock();
    return n;
}

str format_log_line(int level, const str& text, const str& attachment, const struct tm& local)
{
    char head[64];
    int n = snprintf(head, sizeof head, "[%d] %04d%02d%02d%02d%02d%02d: ", level, local.tm_year + 1900,
                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    str line(head, n);
    line.append(text);
    if (!attachment.empty()) {
        line.append('\n');
        line.append(attachment);
    }
    return line;
}
