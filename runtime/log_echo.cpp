// runtime/log_echo.cpp -- the echo of log lines to standard error, never blocking.
#include "runtime/log_echo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

struct echo_state {
    bool opened = false;
    int fd = 2;             // standard error, or a non-blocking descriptor of our own for it
    bool socket = false;    // sent with MSG_DONTWAIT instead
    str rest;               // the unwritten end of the last line
    int dropped = 0;        // lines not echoed since the last report
};

echo_state echo;
std::atomic<bool> backlog{false};

// A pipe or terminal gets a descriptor of its own opened non-blocking: setting
// O_NONBLOCK on descriptor 2 would change it for every process that shares it.
// A regular file never blocks for long; a socket is sent to with MSG_DONTWAIT.
void echo_open()
{
    echo.opened = true;
    struct stat st;
    if (fstat(2, &st) != 0)
        return;
    if (S_ISSOCK(st.st_mode)) {
        echo.socket = true;
        return;
    }
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
        return;
    int fd = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_APPEND);
    if (fd >= 0)
        echo.fd = fd;
}

// Bytes written without waiting; 0 when there is no room (or the write failed).
int echo_write(const char* data, int length)
{
    for (;;) {
        ssize_t n = echo.socket ? send(echo.fd, data, (size_t)length, MSG_DONTWAIT | MSG_NOSIGNAL)
                                : write(echo.fd, data, (size_t)length);
        if (n >= 0)
            return (int)n;
        if (errno != EINTR)
            return 0;
    }
}

// Finishes the rest of a line cut short; true when nothing is left of it.
bool echo_finish_rest()
{
    if (echo.rest.empty())
        return true;
    int n = echo_write(echo.rest.data(), echo.rest.length());
    echo.rest = n < echo.rest.length() ? echo.rest.substr(n) : str();
    return echo.rest.empty();
}

// Room for a line and no error (a pipe whose reader is gone polls writable too).
bool echo_writable()
{
    pollfd p = {echo.fd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && p.revents == POLLOUT;
}

void update_backlog()
{
    backlog.store(!echo.rest.empty() || echo.dropped > 0, std::memory_order_relaxed);
}

}  // namespace

void log_echo_line(const str& line)
{
    if (!echo.opened)
        echo_open();
    int n = echo_finish_rest() ? echo_write(line.data(), line.length()) : 0;
    if (n == 0)
        echo.dropped++;
    else if (n < line.length())
        echo.rest = line.substr(n);
    update_backlog();
}

int log_echo_dropped_to_report()
{
    int dropped = echo.dropped > 0 && echo_finish_rest() && echo_writable() ? echo.dropped : 0;
    update_backlog();
    return dropped;
}

bool log_echo_report(const str& line, int count)
{
    int n = line.empty() ? 0 : echo_write(line.data(), line.length());
    bool out = line.empty() || n > 0;
    if (out) {
        echo.dropped -= count;
        if (n > 0 && n < line.length())
            echo.rest = line.substr(n);
    }
    update_backlog();
    return out;
}

void log_echo_reset()
{
    if (echo.fd != 2)
        close(echo.fd);
    echo = echo_state();
    update_backlog();
}

bool log_echo_backlog()
{
    return backlog.load(std::memory_order_relaxed);
}
