// net/poll_set.h -- waiting on many descriptors at once. It uses poll(2),
// which has no bound on descriptor numbers: select stops at FD_SETSIZE (1024),
// and a busy server holds more sockets than that (two media sockets per call
// port alone), so a socket numbered above it would never be served.
// Owns:    its entries and the readiness the last wait found.
// Lock:    none; one thread builds it, waits on it and reads it.
// Runs on: any thread with a wait loop.
#pragma once

#include <poll.h>

#include <cstdint>
#include <vector>

class poll_set {
public:
    // Watches fd for input, and for room to write when want_write is set.
    // A negative fd (a closed socket) is left out.
    void add(int fd, bool want_write = false);
    // Forgets the entries and the readiness, keeping the memory for the next pass.
    void clear();
    bool empty() const { return entries.empty(); }

    // Waits up to ms milliseconds (us microseconds); a negative time waits
    // without limit, and an empty set just sleeps. The number of ready
    // descriptors, 0 when the time ran out, -1 on an error (errno kept).
    int wait_ms(int ms);
    int wait_us(int64_t us);

    // After a wait: input, an error or the end of the stream is there to be
    // read (a read then reports it), as select reports them.
    bool readable(int fd) const;
    bool writable(int fd) const;
    // The descriptor was closed while the set waited on it.
    bool invalid(int fd) const;

private:
    std::vector<pollfd> entries;
    std::vector<short> ready;   // the events found, by descriptor number
    short events_of(int fd) const;
};
