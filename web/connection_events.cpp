// web/connection_events.cpp -- the event queues of live web connections (see
// the header).
#include "web/connection_events.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "runtime/mutex.h"

struct connection_events {
    mutex lock;         // guards frames
    str frames;
    int wake_fd = -1;
};

namespace {

mutex registry_lock;
std::map<uint64_t, connection_events*> registry;
std::atomic<uint64_t> last_serial{0};

} // namespace

uint64_t new_connection_serial()
{
    return ++last_serial;
}

connection_events* open_connection_events(uint64_t serial)
{
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    connection_events* events = new connection_events;
    events->wake_fd = fd;
    registry_lock.lock();
    registry[serial] = events;
    registry_lock.unlock();
    return events;
}

void close_connection_events(uint64_t serial, connection_events* events)
{
    if (events == nullptr)
        return;
    // Posters touch a queue only while they hold the registry's lock: once it
    // is out of the map nobody else can reach it.
    registry_lock.lock();
    auto it = registry.find(serial);
    if (it != registry.end() && it->second == events)
        registry.erase(it);
    registry_lock.unlock();
    close(events->wake_fd);
    delete events;
}

int connection_events_fd(const connection_events* events)
{
    return events == nullptr ? -1 : events->wake_fd;
}

bool post_connection_event(uint64_t serial, const str& frame)
{
    registry_lock.lock();
    auto it = registry.find(serial);
    bool live = it != registry.end();
    if (live) {
        connection_events* events = it->second;
        events->lock.lock();
        events->frames.append(frame);
        events->lock.unlock();
        uint64_t one = 1;
        // A full counter already wakes the thread: the result does not matter.
        ssize_t written = write(events->wake_fd, &one, sizeof one);
        (void)written;
    }
    registry_lock.unlock();
    return live;
}

str take_connection_events(connection_events* events)
{
    if (events == nullptr)
        return str();
    uint64_t count;
    ssize_t got = read(events->wake_fd, &count, sizeof count);
    (void)got;
    events->lock.lock();
    str frames = events->frames;
    events->frames = str();
    events->lock.unlock();
    return frames;
}
