// runtime/file_sync.cpp -- the flusher thread and the flush of a file system.
#include "runtime/file_sync.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "runtime/log.h"

namespace {

struct sync_state {
    std::mutex lock;
    std::condition_variable work;         // directories are waiting
    std::condition_variable done;         // a flush ended
    std::set<std::string> directories;    // written since the last flush began
    bool started = false;
    int flushing = 0;                     // flushes under way
    long count = 0;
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

std::string directory_of(const str& path)
{
    std::string p(path.data(), (size_t)path.length());
    size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

// One syncfs per file system: it writes every dirty file and directory of it
// with one journal commit, which a flush per file would repeat each time.
void flush_file_systems(const std::set<std::string>& directories)
{
    std::set<dev_t> flushed;
    for (const std::string& d : directories) {
        int fd = open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;   // removed meanwhile: nothing of it left to flush
        struct stat st;
        if (fstat(fd, &st) == 0 && flushed.insert(st.st_dev).second && syncfs(fd) != 0 &&
            log_enabled(0, 1))
            log_message(0, 1, str::format("Could not flush %s to disk", str(d.c_str())),
                        str::null);
        close(fd);
    }
}

// Takes what is waiting and flushes it with the lock released.
void flush_waiting(std::unique_lock<std::mutex>& held)
{
    sync_state& s = state();
    std::set<std::string> taken;
    taken.swap(s.directories);
    s.flushing++;
    held.unlock();
    flush_file_systems(taken);
    held.lock();
    s.flushing--;
    s.count++;
    s.done.notify_all();
}

void flusher()
{
    sync_state& s = state();
    std::unique_lock<std::mutex> held(s.lock);
    for (;;) {
        s.work.wait(held, [&] { return !s.directories.empty(); });
        // Gather what else is written in the window into the same flush.
        held.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(file_sync_window_ms));
        held.lock();
        if (!s.directories.empty())
            flush_waiting(held);
    }
}

void flush_at_exit()
{
    file_sync_now();
}

}   // namespace

void file_sync_later(const str& path)
{
    sync_state& s = state();
    std::lock_guard<std::mutex> held(s.lock);
    if (!s.started) {
        s.started = true;
        std::thread(flusher).detach();
        atexit(flush_at_exit);
    }
    if (s.directories.insert(directory_of(path)).second && s.directories.size() == 1)
        s.work.notify_one();
}

void file_sync_now()
{
    sync_state& s = state();
    std::unique_lock<std::mutex> held(s.lock);
    if (!s.directories.empty())
        flush_waiting(held);
    s.done.wait(held, [&] { return s.flushing == 0; });
}

long file_sync_count()
{
    sync_state& s = state();
    std::lock_guard<std::mutex> held(s.lock);
    return s.count;
}
