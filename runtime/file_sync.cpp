// runtime/file_sync.cpp -- the flusher thread and the flush of a file system.
//
// The flusher may run while start-up still has the process's mutexes switched
// off, and with them the lock of the block allocator: it therefore allocates
// nothing and logs nothing. It works on a fixed table of file systems, one
// open directory each, and leaves any failure for a writer to log.
#include "runtime/file_sync.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "runtime/log.h"

namespace {

const int file_system_slots = 16;

struct file_system_slot {
    dev_t device;
    int directory = -1;       // open descriptor of a directory on it
    bool waiting = false;     // written since its last flush began
};

struct sync_state {
    std::mutex lock;
    std::condition_variable work;         // a file system is waiting
    std::condition_variable done;         // a flush ended
    file_system_slot slots[file_system_slots];
    int used = 0;
    int waiting = 0;                      // slots waiting
    bool started = false;
    int flushing = 0;                     // flushes under way
    long count = 0;
    int failed_errno = 0;                 // of the last failed flush, not logged yet
};

sync_state* current = nullptr;

// A child of fork has no flusher thread, and the lock may have been held by
// it: the child starts over with a state of its own (and its own thread).
void start_over_in_child()
{
    current = new sync_state;
}

// Never destroyed: the flusher thread may still wait on it while the process exits.
sync_state& state()
{
    static bool registered = [] {
        current = new sync_state;
        return pthread_atfork(nullptr, nullptr, start_over_in_child) == 0;
    }();
    (void)registered;
    return *current;
}

// The directory holding path, open; -1 when it cannot be opened.
int open_directory_of(const str& path)
{
    int slash = -1;
    for (int i = path.length() - 1; i >= 0 && slash < 0; i--)
        if (path.at(i) == '/')
            slash = i;
    str dir = slash < 0 ? str(".") : slash == 0 ? str("/") : path.left(slash);
    return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Takes what is waiting and flushes it with the lock released. syncfs writes
// every dirty file and directory of a file system with one journal commit,
// which a flush per file would repeat each time.
void flush_waiting(sync_state& s, std::unique_lock<std::mutex>& held)
{
    int directories[file_system_slots];
    int n = 0;
    for (int i = 0; i < s.used; i++)
        if (s.slots[i].waiting) {
            s.slots[i].waiting = false;
            directories[n++] = s.slots[i].directory;
        }
    s.waiting = 0;
    s.flushing++;
    held.unlock();
    int failed = 0;
    for (int i = 0; i < n; i++)
        if (syncfs(directories[i]) != 0)
            failed = errno;
    held.lock();
    if (failed)
        s.failed_errno = failed;
    s.flushing--;
    s.count++;
    s.done.notify_all();
}

void flusher(sync_state* s)
{
    std::unique_lock<std::mutex> held(s->lock);
    for (;;) {
        s->work.wait(held, [&] { return s->waiting > 0; });
        // Gather what else is written in the window into the same flush.
        held.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(file_sync_window_ms));
        held.lock();
        if (s->waiting > 0)
            flush_waiting(*s, held);
    }
}

void flush_at_exit()
{
    file_sync_now();
}

// The file system's slot, -1 when it has none yet.
int device_slot(const sync_state& s, dev_t device)
{
    for (int i = 0; i < s.used; i++)
        if (s.slots[i].device == device)
            return i;
    return -1;
}

// The slot of the file system of an open directory (taking the descriptor
// over, or closing it when the file system has a slot); -1 when the table is full.
int slot_of(sync_state& s, int directory)
{
    struct stat st;
    if (fstat(directory, &st) != 0) {
        close(directory);
        return -1;
    }
    int known = device_slot(s, st.st_dev);
    if (known >= 0) {
        close(directory);
        return known;
    }
    if (s.used == file_system_slots)
        return -1;
    s.slots[s.used].device = st.st_dev;
    s.slots[s.used].directory = directory;
    return s.used++;
}

void log_failed_flush(int error)
{
    if (log_enabled(0, 1))
        log_message(0, 1, str::format("Could not flush files to disk: %s", strerror(error)),
                    str::null);
}

}   // namespace

// Marks the slot's file system for the next shared flush, starting the
// flusher at the first use; takes a flush failure not logged yet.
static int mark_waiting(sync_state& s, int slot)
{
    if (!s.started) {
        s.started = true;
        std::thread(flusher, &s).detach();
        atexit(flush_at_exit);
    }
    int failed = s.failed_errno;
    s.failed_errno = 0;
    if (slot >= 0 && !s.slots[slot].waiting) {
        s.slots[slot].waiting = true;
        if (s.waiting++ == 0)
            s.work.notify_one();
    }
    return failed;
}

// More file systems than slots: this one is flushed on its own.
static int flush_alone(const str& path)
{
    int directory = open_directory_of(path);
    int failed = 0;
    if (directory >= 0 && syncfs(directory) != 0)
        failed = errno;
    if (directory >= 0)
        close(directory);
    return failed;
}

void file_sync_later(const str& path)
{
    int directory = open_directory_of(path);
    if (directory < 0)
        return;   // gone meanwhile: nothing of it left to flush
    sync_state& s = state();
    std::unique_lock<std::mutex> held(s.lock);
    int slot = slot_of(s, directory);
    int failed = mark_waiting(s, slot);
    held.unlock();
    if (slot < 0) {
        int alone = flush_alone(path);
        if (alone)
            failed = alone;
    }
    if (failed)
        log_failed_flush(failed);
}

void file_sync_later_on(dev_t device, const str& path)
{
    sync_state& s = state();
    std::unique_lock<std::mutex> held(s.lock);
    int slot = device_slot(s, device);
    if (slot < 0) {
        // A file system not seen before: its directory is opened once and kept.
        held.unlock();
        file_sync_later(path);
        return;
    }
    int failed = mark_waiting(s, slot);
    held.unlock();
    if (failed)
        log_failed_flush(failed);
}

void file_sync_now()
{
    sync_state& s = state();
    std::unique_lock<std::mutex> held(s.lock);
    if (s.waiting > 0)
        flush_waiting(s, held);
    s.done.wait(held, [&] { return s.flushing == 0; });
}

long file_sync_count()
{
    sync_state& s = state();
    std::lock_guard<std::mutex> held(s.lock);
    return s.count;
}
