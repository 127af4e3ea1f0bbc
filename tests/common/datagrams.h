// tests/common/datagrams.h -- the next datagram at a test's own UDP socket.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <string>

// The next datagram at the socket, "" when none comes within ms.
inline std::string receive_datagram(int fd, int ms)
{
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, ms) != 1)
        return "";
    char buffer[65536];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, (size_t)n) : "";
}
