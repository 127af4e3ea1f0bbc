// net/poll_set.cpp -- the poll(2) wait over a list of descriptors (see the header).
#include "net/poll_set.h"

#include <cerrno>
#include <ctime>

// Collects descriptors, waits on them with ppoll, and answers queries from a table indexed by
// descriptor number. Each wait rebuilds that table, so the queries describe only the latest one.
// Entries outlive a wait, so a loop that adds its descriptors afresh must call clear first, or
// they pile up.
void poll_set::add(int fd, bool want_write)
{
    if (fd < 0)
        return;
    short events = POLLIN;
    if (want_write)
        events |= POLLOUT;
    entries.push_back(pollfd{fd, events, 0});
}

void poll_set::clear()
{
    entries.clear();
    ready.clear();
}

int poll_set::wait_ms(int ms)
{
    // Widened before multiplying, since a large ms times 1000 would overflow an int.
    return wait_us(ms < 0 ? -1 : (int64_t)ms * 1000);
}

int poll_set::wait_us(int64_t us)
{
    ready.clear();
    timespec limit = {};
    if (us >= 0) {
        limit.tv_sec = (time_t)(us / 1000000);
        limit.tv_nsec = (long)(us % 1000000) * 1000;
    }
    // ppoll: the wait keeps microseconds, as the media clock needs.
    int count = ppoll(entries.data(), entries.size(), us < 0 ? nullptr : &limit, nullptr);
    if (count <= 0)
        return count;
    int error = errno;
    int highest = -1;
    for (const pollfd& p : entries)
        if (p.revents != 0 && p.fd > highest)
            highest = p.fd;
    // Sized to the highest ready descriptor; events_of answers 0 for anything beyond it.
    ready.assign((size_t)highest + 1, 0);
    for (const pollfd& p : entries)
        if (p.revents != 0)
            ready[(size_t)p.fd] |= p.revents;
    errno = error;
    return count;
}

short poll_set::events_of(int fd) const
{
    if (fd < 0 || (size_t)fd >= ready.size())
        return 0;
    return ready[(size_t)fd];
}

bool poll_set::readable(int fd) const
{
    return (events_of(fd) & (POLLIN | POLLPRI | POLLERR | POLLHUP)) != 0;
}

bool poll_set::writable(int fd) const
{
    return (events_of(fd) & POLLOUT) != 0;
}

bool poll_set::invalid(int fd) const
{
    return (events_of(fd) & POLLNVAL) != 0;
}
