/* Preloaded into sipp when a test starts it (tests/common/sipp_peer.h).
 * sipp's main loop waits for its sockets with epoll_wait and a timeout of
 * 1 ms, also when it has nothing to do for seconds: some 1 000 wake-ups a
 * second, 8 to 9 % of a CPU for each sipp of a test, idle or in a call's
 * pause. Here a wait of 1 to 9 ms lasts up to 10 ms instead; a packet
 * still ends it at once, so only sipp's own timers (pauses, resends, its
 * timeouts) may fire up to 10 ms late. A wait of 0 (a look without
 * waiting) and longer ones are untouched. Plain system calls, nothing
 * resolved at run time. */
#define _GNU_SOURCE
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { shortest_wait_ms = 10 };

int epoll_wait(int fd, struct epoll_event* events, int count, int timeout_ms)
{
    if (timeout_ms > 0 && timeout_ms < shortest_wait_ms)
        timeout_ms = shortest_wait_ms;
    return (int)syscall(SYS_epoll_wait, fd, events, count, timeout_ms);
}
